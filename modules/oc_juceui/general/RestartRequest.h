#pragma once

namespace oc
{
/** A quit that the program follows with a new start of itself once it has shut down completely: a
    storage folder move runs at start-up, before the library holds any of its files open.
    [[ message_thread ]] */
class RestartRequest
{
public:
    /** Marks the restart and asks the application to quit. */
    static void requestAndQuit();
    static bool isRequested();
    static void clear();

    RestartRequest() = delete;
};
} // namespace oc
