#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace oc
{
/** The desktop's user-notification centre: shows a short note (a title and a text) outside the program
    window. Texts come from stream metadata and reach the desktop as plain arguments. [[ any_thread ]] */
class UserNotifier
{
public:
    virtual ~UserNotifier() = default;
    virtual void deliver(const juce::String& title, const juce::String& text) = 0;

    /** The desktop's centre when one is installed ("notify-send" on the search path), otherwise null:
        then nothing is shown. */
    static std::shared_ptr<UserNotifier> createDefault();
};

/** Runs "notify-send" with an argument vector, never through a shell. */
class NotifySendNotifier : public UserNotifier
{
public:
    explicit NotifySendNotifier(juce::File program);
    ~NotifySendNotifier() override;

    void deliver(const juce::String& title, const juce::String& text) override;

    /** The program on the search path, or a non-existent file. */
    static juce::File findProgram();

private:
    const juce::File program;
    juce::CriticalSection lock;
    juce::OwnedArray<juce::ChildProcess> running;
};
} // namespace oc
