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

/** What an audio device thread got from raiseCurrentAudioThread. */
enum class AudioThreadPriority
{
    notAsked,  ///< the thread was not raised (a device that does not pace like a sound card)
    realTime,  ///< SCHED_RR, as sound systems run their own device threads
    raisedNice, ///< real time refused: a lower nice value than the normal threads'
    unchanged  ///< both refused: the default priority
};

/** Gives the calling device thread the priority sound systems give theirs: SCHED_RR where the user may
    have it, else a lower nice value, else nothing. Logs nothing and allocates nothing: it runs on the
    audio thread. Decoding threads stay at the normal priority, so they never preempt the device. */
AudioThreadPriority raiseCurrentAudioThread();
} // namespace oc
