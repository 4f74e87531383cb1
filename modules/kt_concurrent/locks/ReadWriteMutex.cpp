/*
 * Readers and writers each raise their own counter before checking the other's, so at least one
 * side sees the other.
 */
#include <kt_concurrent/locks/ReadWriteMutex.h>

namespace kt
{

void ReadWriteMutex::enterRead() const
{
    for (;;)
    {
        readers.fetch_add(1);
        if (writers.load() == 0)
            return;
        // Withdrawn before blocking, since a writer holding the mutex spins until this count is
        // zero.
        readers.fetch_sub(1);
        // Blocks until the writer leaves; then try again.
        const juce::ScopedLock wait(mutex);
    }
}

void ReadWriteMutex::exitRead() const
{
    readers.fetch_sub(1);
}

void ReadWriteMutex::enterWrite() const
{
    writers.fetch_add(1);
    mutex.enter();
    for (int check = 0; readers.load() > 0; ++check)
        if (check >= 20)
            juce::Thread::yield();
}

void ReadWriteMutex::exitWrite() const
{
    mutex.exit();
    writers.fetch_sub(1);
}

} // namespace kt
