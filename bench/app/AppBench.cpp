// The program as a user starts and ends it, on a real X display with a window manager (bench/app/run.sh:
// Xvfb and openbox), in a temp data folder. With no station directory (so no demo servers): from exec to
// the first painted window (goal: 1.5 s), the resident memory once the window shows (goal: 150 MB), and
// from SIGTERM to the end of the process while idle (goal: 1 s). On the local demo: from SIGTERM to the
// end while a station records (goal: 3 s). Each run is a fresh process; the times are wall-clock.
#include <demo/LocalDemo.h>

#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
struct Run
{
    pid_t pid = 0;
    juce::File probe;
};

Run start(const juce::File& folder, const juce::StringArray& args = {})
{
    Run run;
    run.probe = folder.getChildFile("probe.json");
    run.probe.deleteFile();
    const auto probeVar = ("ORVANE_TEST_PROBE=" + run.probe.getFullPathName()).toStdString();
    const auto dataVar = ("ORVANE_DATA_DIR=" + folder.getChildFile("data").getFullPathName()).toStdString();
    const auto runtimeVar = ("XDG_RUNTIME_DIR=" + folder.getFullPathName()).toStdString();
    std::vector<std::string> env{probeVar, dataVar, runtimeVar};
    for (char** e = environ; *e != nullptr; ++e)
        if (juce::String(*e).startsWith("DISPLAY=") || juce::String(*e).startsWith("HOME=") ||
            juce::String(*e).startsWith("PATH=") || juce::String(*e).startsWith("XAUTHORITY="))
            env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = ORVANE_APP_BINARY;
    std::vector<std::string> words{binary};
    for (const auto& arg : args)
        words.push_back(arg.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn(&run.pid, binary.c_str(), nullptr, nullptr, argv.data(), envp.data());
    return run;
}

bool windowShown(const Run& run)
{
    return run.probe.loadFileAsString().contains("\"oc::MainAppWindow\"");
}

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

bool waitFor(const std::function<bool()>& condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

int waitExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}
} // namespace

void BM_ExecToFirstPaintedWindow(benchmark::State& state)
{
    juce::TemporaryFile temp("orvane-bench");
    const auto folder = temp.getFile();
    folder.createDirectory();
    double rss = 0;
    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        auto run = start(folder);
        if (!waitFor([&] { return windowShown(run); }, 30))
            state.SkipWithError("the window did not show");
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(took);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rss = residentKilobytes(run.pid) / 1024.0;
        kill(run.pid, SIGTERM);
        waitExit(run.pid);
    }
    state.counters["resident_MB"] = rss;
    folder.deleteRecursively();
}
BENCHMARK(BM_ExecToFirstPaintedWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_QuitWhileIdle(benchmark::State& state)
{
    juce::TemporaryFile temp("orvane-bench");
    const auto folder = temp.getFile();
    folder.createDirectory();
    for (auto _ : state)
    {
        auto run = start(folder);
        if (!waitFor([&] { return windowShown(run); }, 30))
            state.SkipWithError("the window did not show");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto began = std::chrono::steady_clock::now();
        kill(run.pid, SIGTERM);
        const auto status = waitExit(run.pid);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the program did not end with 0");
    }
    folder.deleteRecursively();
}
BENCHMARK(BM_QuitWhileIdle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

namespace
{
/** The demo's data folder set up as a user leaves it who records a demo station with "resume playback on
    start-up" on: the next start records at once, with no welcome. Settings are written as the program
    writes them, through its settings store. */
void recordOnStart(const juce::File& demoFolder)
{
    const auto data = demoFolder.getChildFile("data");
    data.createDirectory();
    setenv("ORVANE_DATA_DIR", data.getFullPathName().toRawUTF8(), 1);
    oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
    oc::Options::Init("Orvane for Linux", "bench", "0");
    oc::Options::UpgradeDB(11);
    oc::Options::Load();
    const auto station = orvane_demo::LocalDemo::addStationsToLibrary(oc::Options::DatabaseFile());
    oc::Options::DidRunOnce(true);
    oc::Options::ResumePlaybackOnStartup(true);
    oc::Options::setCurrentTrackSource(station, 1, false, true); // a radio, record & split
    oc::Options::Save();
    oc::Options::Close();
    unsetenv("ORVANE_DATA_DIR");
}

juce::Array<juce::File> recordings(const juce::File& demoFolder)
{
    return demoFolder.getChildFile("data/medias").findChildFiles(juce::File::findFiles, false, "*.mp3");
}

/** The size of the largest recording that was not among the earlier ones. */
juce::int64 newlyRecordedBytes(const juce::File& demoFolder, const juce::Array<juce::File>& earlier)
{
    juce::int64 largest = 0;
    for (const auto& file : recordings(demoFolder))
        if (!earlier.contains(file))
            largest = std::max(largest, file.getSize());
    return largest;
}
} // namespace

void BM_QuitWhileRecording(benchmark::State& state)
{
    juce::TemporaryFile temp("orvane-bench");
    const auto folder = temp.getFile();
    folder.createDirectory();
    const auto demo = folder.getChildFile("demo");
    recordOnStart(demo);
    for (auto _ : state)
    {
        // Each run records into a new file.
        const auto earlier = recordings(demo);
        auto run = start(folder, {"--demo-folder", demo.getFullPathName()});
        // The first start makes the demo's programme with ffmpeg first.
        if (!waitFor([&] { return windowShown(run); }, 60) ||
            !waitFor([&] { return newlyRecordedBytes(demo, earlier) > 0; }, 30))
        {
            state.SkipWithError("no recording began");
            kill(run.pid, SIGKILL);
            waitExit(run.pid);
            break;
        }
        // Recording for a few seconds, mid-song, as a user quits.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto recorded = newlyRecordedBytes(demo, earlier);
        const auto began = std::chrono::steady_clock::now();
        kill(run.pid, SIGTERM);
        const auto status = waitExit(run.pid);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        state.counters["recorded_kB"] = (double) recorded / 1024.0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the program did not end with 0");
            break;
        }
    }
    folder.deleteRecursively();
}
BENCHMARK(BM_QuitWhileRecording)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
