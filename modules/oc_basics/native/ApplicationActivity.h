#pragma once

#include <functional>

namespace oc
{
/** The process-local channel on which the application announces that it became active or inactive.

    The application's window activation posts here; foreground trackers observe it. Tests post the
    events themselves.
    [[ any_thread ]]
*/
class ApplicationActivity
{
public:
    enum class Event
    {
        DidBecomeActive,
        WillResignActive,
        DidEnterBackground,
        WillEnterForeground
    };

    using Observer = std::function<void(Event)>;

    /** Registers an observer under a token; returns the token to remove it with. */
    static int AddObserver(Observer observer);
    static void RemoveObserver(int token);
    /** Delivers the event to every observer, on the calling thread. */
    static void Post(Event event);
};
} // namespace oc
