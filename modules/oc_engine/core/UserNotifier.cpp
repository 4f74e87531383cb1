/*
 * Shows a desktop note by starting one child process for each call and returning without waiting
 * for it to end. The started processes stay in a list guarded by the lock; later calls drop the
 * ended ones and the destructor waits for the rest.
 */
#include <oc_engine/core/UserNotifier.h>

#include <oc_basics/tracer/CTracer.h>

namespace oc
{
std::shared_ptr<UserNotifier> UserNotifier::createDefault()
{
    const auto program = NotifySendNotifier::findProgram();
    if (!program.existsAsFile())
        return nullptr;
    return std::make_shared<NotifySendNotifier>(program);
}

NotifySendNotifier::NotifySendNotifier(juce::File programFile) : program(std::move(programFile))
{
}

NotifySendNotifier::~NotifySendNotifier()
{
    // The wait is up to one second per process, so three that hang can hold this up for about
    // three seconds.
    const juce::ScopedLock sl(lock);
    for (auto* process : running)
        process->waitForProcessToFinish(1000);
}

juce::File NotifySendNotifier::findProgram()
{
    const auto path = juce::SystemStats::getEnvironmentVariable("PATH", "/usr/local/bin:/usr/bin:/bin");
    // The first match in path order wins; empty entries are skipped, as they name no folder.
    for (const auto& folder : juce::StringArray::fromTokens(path, ":", ""))
        if (folder.isNotEmpty())
            if (auto candidate = juce::File(folder).getChildFile("notify-send"); candidate.existsAsFile())
                return candidate;
    return {};
}

void NotifySendNotifier::deliver(const juce::String& title, const juce::String& text)
{
    const juce::ScopedLock sl(lock);
    // isRunning reaps a finished child, so the list never keeps zombies.
    for (int i = running.size(); --i >= 0;)
        if (!running.getUnchecked(i)->isRunning())
            running.remove(i);

    // "--" ends the options: a title that begins with "-" stays a title.
    auto process = std::make_unique<juce::ChildProcess>();
    // Flags of 0 leave the child's output uncaptured, so nothing here has to read it.
    if (!process->start(juce::StringArray{program.getFullPathName(), "--app-name=Orvane", "--", title, text},
                        0))
    {
        CTracer::Instance().Write(CTracer::WARNING, "Could not run %s",
                                  program.getFullPathName().toRawUTF8());
        return;
    }
    running.add(process.release());
}
} // namespace oc
