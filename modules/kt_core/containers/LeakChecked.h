#pragma once

#include <atomic>
#include <cstdio>
#include <typeinfo>

namespace kt
{
/** Counts the live instances of a class so that objects still alive at process exit are reported.

    A class derives from `LeakChecked<Itself>`. At exit, when instances remain, one line naming the class
    and the number goes to standard error; the count can also be read at any time, which is how tests
    check that a structure released everything it held. [[ any_thread ]] */
template <class Object>
class LeakChecked
{
public:
    /** The number of instances of `Object` alive now. */
    static int getLeakCheckedCount() noexcept { return counter().count.load(std::memory_order_acquire); }

protected:
    LeakChecked() noexcept { counter().count.fetch_add(1, std::memory_order_acq_rel); }
    LeakChecked(const LeakChecked&) noexcept { counter().count.fetch_add(1, std::memory_order_acq_rel); }
    LeakChecked& operator=(const LeakChecked&) noexcept { return *this; }
    ~LeakChecked() noexcept { counter().count.fetch_sub(1, std::memory_order_acq_rel); }

private:
    struct Counter
    {
        std::atomic<int> count{0};

        ~Counter()
        {
            if (const int left = count.load(); left > 0)
                std::fprintf(stderr, "*** Leaked objects detected: %d instance(s) of class %s\n", left,
                             typeid(Object).name());
        }
    };

    static Counter& counter() noexcept
    {
        static Counter c;
        return c;
    }
};
} // namespace kt
