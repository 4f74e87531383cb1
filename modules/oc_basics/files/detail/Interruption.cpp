#include <oc_basics/files/detail/Interruption.h>

#if __has_include(<kt_concurrent/threads/ThreadWithCallQueue.h>)
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#define OC_HAS_THREAD_WITH_CALL_QUEUE 1
#endif

namespace oc::detail
{
bool interruptionPoint(kt::ThreadWithCallQueue& thread)
{
#if OC_HAS_THREAD_WITH_CALL_QUEUE
    return thread.interruptionPoint();
#else
    (void) thread;
    return false;
#endif
}
} // namespace oc::detail
