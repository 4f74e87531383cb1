#pragma once

#include <functional>

namespace orvane
{
/** When the connection to the X server breaks, Xlib ends the process with exit code 1 as soon as its
    handler returns, and JUCE's handler only stops the message loop. Ours keeps what can be kept (the
    settings, by `onLoss`) and then ends the process with 0, as a quit would: there is no display left
    to shut the windows down on. Installed once the first window exists. [[ message_thread ]] */
struct DisplayLoss
{
    static void install(std::function<void()> onLoss);
};
} // namespace orvane
