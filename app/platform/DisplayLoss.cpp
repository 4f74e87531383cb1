/*
 * Installs a process-wide Xlib handler that runs one stored callback when the display connection
 * breaks, then ends the process.
 */
#include "DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace orvane
{
namespace
{
std::function<void()> lossHandler;

int onIOError(Display*)
{
    // An X call inside the callback can fail too and re-enter here; the flag then skips straight
    // to the exit.
    static bool handling = false;
    if (!handling)
    {
        handling = true;
        std::fprintf(stderr, "orvane: the connection to the display is gone; the settings are saved\n");
        if (lossHandler)
            lossHandler();
    }
    std::fflush(nullptr);
    _exit(0);
}
} // namespace

void DisplayLoss::install(std::function<void()> onLoss)
{
    lossHandler = std::move(onLoss);
    XSetIOErrorHandler(onIOError);
}
} // namespace orvane
