#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kt
{

/** The lock that guards listener lists and shared engine state, for short sections only.

    Readers never block each other; writers have priority: a new reader waits while any writer waits or holds
    the lock. The write side is recursive. A thread must not take the read side while it holds the write side
    of the same mutex, nor the write side while it holds the read side.
*/
class ReadWriteMutex
{
public:
    ReadWriteMutex() = default;
    ReadWriteMutex(const ReadWriteMutex&) = delete;
    ReadWriteMutex& operator=(const ReadWriteMutex&) = delete;

    /** [[ any_thread ]] */
    void enterRead() const;
    /** [[ any_thread ]] */
    void exitRead() const;
    /** [[ any_thread ]] */
    void enterWrite() const;
    /** [[ any_thread ]] */
    void exitWrite() const;

    /** [[ any_thread ]] Writers waiting for or holding the lock (a snapshot, for diagnostics and tests). */
    int getNumWriters() const { return writers.load(); }

    class ScopedReadLock
    {
    public:
        explicit ScopedReadLock(const ReadWriteMutex& m) : mutex(m) { mutex.enterRead(); }
        ~ScopedReadLock() { mutex.exitRead(); }
        ScopedReadLock(const ScopedReadLock&) = delete;
        ScopedReadLock& operator=(const ScopedReadLock&) = delete;

    private:
        const ReadWriteMutex& mutex;
    };

    class ScopedWriteLock
    {
    public:
        explicit ScopedWriteLock(const ReadWriteMutex& m) : mutex(m) { mutex.enterWrite(); }
        ~ScopedWriteLock() { mutex.exitWrite(); }
        ScopedWriteLock(const ScopedWriteLock&) = delete;
        ScopedWriteLock& operator=(const ScopedWriteLock&) = delete;

    private:
        const ReadWriteMutex& mutex;
    };

private:
    juce::CriticalSection mutex;
    mutable std::atomic<int> writers{0};
    mutable std::atomic<int> readers{0};
};

} // namespace kt
