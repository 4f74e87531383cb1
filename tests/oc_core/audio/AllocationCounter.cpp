// The test executable's malloc family: every call goes to glibc's own functions, and the ones made by the
// watched thread are counted. operator new calls malloc, so C++ allocations are counted too.
#include "AllocationCounter.h"

#include <atomic>
#include <dlfcn.h>
#include <string>
#include <cstddef>

extern "C"
{
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace
{
std::atomic<bool> watching{false};
std::atomic<pthread_t> watched{};
std::atomic<long> allocations{0};
std::atomic<void*> lastCaller{nullptr};

#define note()                                                                                              \
    if (watching.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), watched.load()))          \
    {                                                                                                       \
        allocations.fetch_add(1, std::memory_order_relaxed);                                                \
        lastCaller = __builtin_return_address(0);                                                           \
    }
} // namespace

extern "C"
{
void* malloc(size_t n)
{
    note();
    return __libc_malloc(n);
}

void* calloc(size_t n, size_t size)
{
    note();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n)
{
    note();
    return __libc_realloc(p, n);
}

void* memalign(size_t alignment, size_t n)
{
    note();
    return __libc_memalign(alignment, n);
}

void* aligned_alloc(size_t alignment, size_t n)
{
    note();
    return __libc_memalign(alignment, n);
}

int posix_memalign(void** p, size_t alignment, size_t n)
{
    note();
    *p = __libc_memalign(alignment, n);
    return *p != nullptr ? 0 : 12; // ENOMEM
}
}

namespace orvane_test
{
void AllocationCounter::countThread(pthread_t thread)
{
    allocations = 0;
    watched = thread;
    watching = true;
}

void AllocationCounter::stop()
{
    watching = false;
}

void* AllocationCounter::lastCaller()
{
    return ::lastCaller.load();
}

long AllocationCounter::count()
{
    return allocations.load();
}
} // namespace orvane_test

namespace orvane_test
{
std::string AllocationCounter::describe(void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return "unknown";
    return std::string(info.dli_fname != nullptr ? info.dli_fname : "?") + " "
           + (info.dli_sname != nullptr ? info.dli_sname : "?");
}
} // namespace orvane_test
