#include <oc_basics/tracer/CTracer.h>
#include <oc_core/audio/detail/CurrentThreadPriority.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace oc
{
namespace
{
std::atomic<bool> failureLogged{false};

void logFailureOnce(int priority, int error)
{
    if (!failureLogged.exchange(true))
        CTracer::Instance().Write(CTracer::WARNING,
                                  "Thread priority %d not available (%s); playing at the default priority",
                                  priority, std::strerror(error));
}

bool setNice(int nice)
{
    // On Linux the nice value of a thread id is per thread.
    return setpriority(PRIO_PROCESS, (id_t) gettid(), nice) == 0;
}
} // namespace

bool setCurrentThreadPriority(int priority)
{
    if (priority >= 10)
    {
        sched_param param{};
        param.sched_priority = juce::jmax(1, sched_get_priority_min(SCHED_RR));
        const int error = pthread_setschedparam(pthread_self(), SCHED_RR, &param);
        if (error == 0)
            return true;
        // Without real-time rights, a lower nice value may still be allowed (RLIMIT_NICE).
        if (!setNice(-10))
            logFailureOnce(priority, error);
        return false;
    }
    if (priority <= 0)
    {
        sched_param param{};
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0)
            return true;
        const bool ok = setNice(19);
        if (!ok)
            logFailureOnce(priority, errno);
        return ok;
    }
    // Lowering is always allowed; raising the nice value of a normal thread needs nothing either.
    const bool ok = setNice(juce::jlimit(0, 19, (5 - priority) * 4));
    if (!ok)
        logFailureOnce(priority, errno);
    return ok;
}

AudioThreadPriority raiseCurrentAudioThread()
{
    // A device thread that its sound system runs in real time already (JACK's) keeps its own priority.
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && (policy == SCHED_FIFO || policy == SCHED_RR))
        return AudioThreadPriority::realTime;
    // Low among real-time threads: the sound server's and the kernel's own stay above it.
    param.sched_priority = juce::jlimit(sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR), 10);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0)
        return AudioThreadPriority::realTime;
    // A user allowed some real-time priority, only lower (RLIMIT_RTPRIO), gets that.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0
        && (int) limit.rlim_cur < param.sched_priority)
    {
        param.sched_priority = (int) limit.rlim_cur;
        if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0)
            return AudioThreadPriority::realTime;
    }
    return setNice(-10) ? AudioThreadPriority::raisedNice : AudioThreadPriority::unchanged;
}
} // namespace oc
