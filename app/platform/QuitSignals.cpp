/*
 * Carries signals to the message loop through a pipe: the handler writes the signal's number as
 * one byte, and the loop's callback reads it and calls onSignal. The pipe is global because a
 * signal handler receives no object pointer, so it serves one QuitSignals at a time.
 */
#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvane
{
namespace
{
int pipeFds[2] = {-1, -1};
const int handled[] = {SIGTERM, SIGINT, SIGHUP};

void onSignalArrived(int signal)
{
    // The interrupted code may be about to check errno, so write() must not change it.
    const auto saved = errno;
    const char byte = (char) signal;
    [[maybe_unused]] const auto written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}
} // namespace

QuitSignals::QuitSignals(std::function<void(int)> callback) : onSignal(std::move(callback))
{
    // Non-blocking on both ends: a full pipe cannot hang the handler, and the read loop stops once
    // the pipe is empty.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    juce::LinuxEventLoop::registerFdCallback(pipeFds[0],
                                             [this](int fd)
                                             {
                                                 char byte = 0;
                                                 while (::read(fd, &byte, 1) == 1)
                                                     onSignal((int) byte);
                                             });
    // Replaces JUCE's own SIGINT handler, which quits without the program's quit path.
    struct sigaction action = {};
    action.sa_handler = onSignalArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (auto signal : handled)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // Default actions return before the pipe closes, so no later signal writes to a closed
    // descriptor.
    for (auto signal : handled)
        std::signal(signal, SIG_DFL);
    if (pipeFds[0] >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(pipeFds[0]);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        pipeFds[0] = pipeFds[1] = -1;
    }
}
} // namespace orvane
