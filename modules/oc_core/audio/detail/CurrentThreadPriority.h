#pragma once

namespace oc
{
/** Sets the calling thread's scheduling priority on the old 0..10 scale (0 lowest, 5 normal, 10 highest).

    On Linux only the thread itself can change its own priority, and a real-time priority needs rights
    that a desktop user often lacks: then a raised priority falls back to the highest the user may set,
    the failure is logged once per process, and the thread simply runs on. Returns whether the asked
    priority was set.
*/
bool setCurrentThreadPriority(int priority);
} // namespace oc
