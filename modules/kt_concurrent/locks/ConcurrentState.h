#pragma once

#include <kt_concurrent/locks/ReadWriteMutex.h>

#include <utility>

namespace kt
{

/** A value read and changed from several threads: read inside a ReadAccess (the read side of its mutex),
    changed inside a WriteAccess (the write side), each for the duration of the access.
*/
template <class Object>
class ConcurrentState
{
public:
    template <class... Args>
    explicit ConcurrentState(Args&&... args) : object(std::forward<Args>(args)...)
    {
    }

    ConcurrentState(const ConcurrentState&) = delete;
    ConcurrentState& operator=(const ConcurrentState&) = delete;

    /** [[ any_thread ]] Holds the read side while it lives. */
    class ReadAccess
    {
    public:
        explicit ReadAccess(const ConcurrentState& s) : state(s), lock(s.mutex) {}
        const Object& getObject() const { return state.object; }
        const Object& operator*() const { return state.object; }
        const Object* operator->() const { return &state.object; }

    private:
        const ConcurrentState& state;
        ReadWriteMutex::ScopedReadLock lock;
    };

    /** [[ any_thread ]] Holds the write side while it lives. */
    class WriteAccess
    {
    public:
        explicit WriteAccess(ConcurrentState& s) : state(s), lock(s.mutex) {}
        Object& getObject() const { return state.object; }
        Object& operator*() const { return state.object; }
        Object* operator->() const { return &state.object; }

    private:
        ConcurrentState& state;
        ReadWriteMutex::ScopedWriteLock lock;
    };

    /** [[ any_thread ]] A copy of the value, taken under the read side. */
    Object get() const
    {
        ReadAccess access(*this);
        return *access;
    }

    /** The state's lock, for callers that must hold it across more than one access. */
    const ReadWriteMutex& getMutex() const { return mutex; }

private:
    Object object;
    ReadWriteMutex mutex;
};

} // namespace kt
