#pragma once

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <kt_core/utility/Uncopyable.h>

#include <atomic>

namespace kt
{

/** A counted object that decides itself how it is destroyed when its last reference goes: by default at
    once; an object that uses a ThreadedScope is deleted on that scope's thread. Hold it with kt::SharedPtr.
*/
class SharedObject : Uncopyable
{
public:
    /** Where objects are destroyed. */
    class Scope
    {
    public:
        virtual ~Scope() = default;
        virtual void destroySharedObject(SharedObject* object) = 0;
    };

    /** A scope that owns a named thread and deletes its objects there, in the order they were released. */
    class ThreadedScope : public Scope, private ThreadWithCallQueue::EntryPoints
    {
    public:
        explicit ThreadedScope(const char* name);
        /** Stops the thread; deletions still queued run first. */
        ~ThreadedScope() override;

        /** [[ any_thread ]] Deletes at once on the scope's thread, else queues the deletion there. */
        void destroySharedObject(SharedObject* object) override;

    private:
        ThreadWithCallQueue thread;
    };

    /** [[ any_thread ]] */
    void incReferenceCount() noexcept { refs.fetch_add(1); }
    /** [[ any_thread ]] */
    void decReferenceCount()
    {
        if (refs.fetch_sub(1) == 1)
            destroySharedObject();
    }
    int getReferenceCount() const noexcept { return refs.load(); }

protected:
    SharedObject() = default;
    virtual ~SharedObject() = default;

    /** Called when the last reference goes; deletes the object. */
    virtual void destroySharedObject() { delete this; }

private:
    std::atomic<int> refs{0};
};

} // namespace kt
