// The program as a user starts and ends it, on a real X display (xvfb-run -a), in a temp data folder
// with no station directory (so no demo servers): from exec to the first painted window (goal: 1.5 s),
// the resident memory once the window shows (goal: 150 MB), and from SIGTERM to the end of the process
// while idle (goal: 1 s). Each run is a fresh process; the times are wall-clock.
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

Run start(const juce::File& folder)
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
    char* argv[] = {binary.data(), nullptr};
    posix_spawn(&run.pid, binary.c_str(), nullptr, nullptr, argv, envp.data());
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

BENCHMARK_MAIN();
