/*
 * Replaces the malloc family and operator new for the whole executable so that tests can count
 * allocations. Each replacement calls note() and then passes the request to glibc. One counter is
 * private to the calling thread, the other follows a single thread chosen by its handle, so a test
 * can watch a thread it does not run on. Under the thread and address sanitizers the replacements
 * are left out.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ORVANE_COUNT_ALLOCATIONS 0
#else
#define ORVANE_COUNT_ALLOCATIONS 1
#endif

namespace
{
// Plain thread-locals of the executable: reading them never allocates.
thread_local bool counting = false;
thread_local long allocations = 0;

std::atomic<bool> watching{false};
std::atomic<pthread_t> watched{};
std::atomic<long> watchedAllocations{0};

// Runs inside malloc itself, so it must not allocate, or it would call itself without end.
inline void note()
{
    if (counting)
        ++allocations;
    if (watching.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), watched.load()))
        watchedAllocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

namespace orvane_test
{
// The state belongs to the thread, not the object: use one scope at a time, since an inner one
// would restart the count and end the counting when it closes.
ScopedAllocationCount::ScopedAllocationCount()
{
    allocations = 0;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = false;
}

long ScopedAllocationCount::count() const
{
    return allocations;
}

bool ScopedAllocationCount::available()
{
    return ORVANE_COUNT_ALLOCATIONS != 0;
}

void ThreadAllocationCounter::countThread(pthread_t thread)
{
    watchedAllocations = 0;
    watched = thread;
    watching = true;
}

void ThreadAllocationCounter::stop()
{
    watching = false;
}

long ThreadAllocationCounter::count()
{
    return watchedAllocations.load();
}
} // namespace orvane_test

#if ORVANE_COUNT_ALLOCATIONS
extern "C"
{
    // These glibc entry points do the real work; calling malloc by its usual name from here would
    // recurse.
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);

    void* malloc(size_t size)
    {
        note();
        return __libc_malloc(size);
    }

    void* calloc(size_t n, size_t size)
    {
        note();
        return __libc_calloc(n, size);
    }

    void* realloc(void* p, size_t size)
    {
        note();
        return __libc_realloc(p, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        note();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        note();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, size_t alignment, size_t size)
    {
        note();
        *out = __libc_memalign(alignment, size);
        return *out != nullptr || size == 0 ? 0 : 12; // ENOMEM
    }
}

// operator new reaches malloc above in libstdc++, but count it here as well in case it is inlined away.
void* operator new(std::size_t size)
{
    // malloc may return null for size 0, but operator new must return a valid pointer, so it asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif
