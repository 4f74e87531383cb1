/*
 * Checks a folder or link, builds an argument vector for xdg-open and passes it to run, which uses
 * the replacement runner if one is set and otherwise spawns the process.
 */
#include <oc_basics/native/DesktopLauncher.h>

#include <oc_basics/tracer/CTracer.h>

#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace oc
{
namespace
{
std::mutex runnerMutex;
DesktopLauncher::Runner customRunner;

/** Spawns the program found on PATH and reaps it on a detached thread, so no zombie stays behind. */
bool spawnDetached(const juce::StringArray& arguments)
{
    std::vector<std::string> storage;
    for (const auto& a : arguments)
        storage.push_back(a.toStdString());
    std::vector<char*> argv;
    // Pointers are taken only once storage is complete, since its growth could move the strings
    // and leave earlier pointers dangling.
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // A size below 2 means only the closing null is present, so there is no program to start.
    if (argv.size() < 2 || posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        CTracer::Instance().Write(CTracer::WARNING, "Could not start %s",
                                  storage.empty() ? "" : storage[0].c_str());
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool run(const juce::StringArray& arguments)
{
    DesktopLauncher::Runner runner;
    {
        std::lock_guard<std::mutex> guard(runnerMutex);
        // Copied under the lock and called outside it, so a runner may itself call setRunner
        // without deadlock.
        runner = customRunner;
    }
    return runner ? runner(arguments) : spawnDetached(arguments);
}
} // namespace

bool DesktopLauncher::openFolder(const juce::File& folder)
{
    if (!folder.isDirectory())
        return false;
    return run({"xdg-open", folder.getFullPathName()});
}

bool DesktopLauncher::openWebLink(const juce::String& url)
{
    const juce::URL parsed(url);
    const auto scheme = parsed.getScheme().toLowerCase();
    if ((scheme != "http" && scheme != "https") || parsed.getDomain().isEmpty())
        return false;
    return run({"xdg-open", url});
}

void DesktopLauncher::setRunner(Runner runner)
{
    std::lock_guard<std::mutex> guard(runnerMutex);
    customRunner = std::move(runner);
}
} // namespace oc
