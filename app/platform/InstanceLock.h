#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orvane
{
/** One running program per data folder. The first start locks the folder and listens on a socket of its
    own, readable by the user only, in $XDG_RUNTIME_DIR (else in the data folder); a later start on the
    same folder finds the lock taken, sends "show" there and ends. The socket accepts nothing but that one
    word. Two data folders run side by side. [[ message_thread ]] */
class InstanceLock
{
public:
    enum class Result
    {
        acquired,
        anotherRunning,
        failed
    };

    explicit InstanceLock(const juce::File& dataFolder);
    ~InstanceLock();

    /** Takes the folder's lock; when another program holds it, asks that one to show its window. */
    Result acquire(juce::String& error);
    /** Listens for "show" on the message loop; `onShow` runs on the message thread. */
    bool listen(std::function<void()> onShow, juce::String& error);
    void release();

    juce::File getSocketFile() const { return socketFile; }
    /** Sends "show" to the program on that folder; true when it took it. */
    static bool sendShow(const juce::File& socketFile);
    static juce::File socketFileFor(const juce::File& dataFolder);

private:
    void acceptOne();

    juce::File dataFolder, socketFile;
    int lockFd = -1, listenFd = -1;
    std::function<void()> onShow;
};
} // namespace orvane
