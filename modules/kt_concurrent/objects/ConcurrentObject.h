#pragma once

#include <kt_concurrent/threads/CallQueue.h>
#include <kt_core/utility/Uncopyable.h>

#include <atomic>

namespace kt
{

/** A counted object whose destructor runs on the shared "AsyncDeleter" thread, in the order the objects were
    released, so that releasing the last reference never does the destruction's work on the releasing thread.
    Hold it with kt::SharedPtr.
*/
class ConcurrentObject : Uncopyable
{
public:
    /** [[ any_thread ]] */
    void incReferenceCount() noexcept { refs.fetch_add(1); }
    /** [[ any_thread ]] The last release hands the object to destroyConcurrentObject. */
    void decReferenceCount()
    {
        if (refs.fetch_sub(1) == 1)
            destroyConcurrentObject();
    }
    int getReferenceCount() const noexcept { return refs.load(); }

    /** The queue of the deleting thread (work queued there runs in order with the deletions). */
    static CallQueue& getDeleterQueue();

protected:
    ConcurrentObject() = default;
    virtual ~ConcurrentObject() = default;

    /** By default: deletes the object at once on the deleting thread, else queues the deletion there. */
    virtual void destroyConcurrentObject();

private:
    class Deleter;
    std::atomic<int> refs{0};
};

} // namespace kt
