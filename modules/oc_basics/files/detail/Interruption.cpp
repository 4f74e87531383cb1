/*
 * Forwards the poll, so that the file classes need only a forward declaration of the thread class.
 */
#include <oc_basics/files/detail/Interruption.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc::detail
{
bool interruptionPoint(kt::ThreadWithCallQueue& thread)
{
    return thread.interruptionPoint();
}
} // namespace oc::detail
