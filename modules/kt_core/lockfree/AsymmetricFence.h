#pragma once

namespace kt
{

/** A store-then-load fence split between a frequent side and a rare side.

    The frequent side (light) costs nothing at run time: it only keeps the compiler from moving memory
    accesses across it. The rare side (heavy) makes every running thread of the process pass a full fence
    before it returns. So when the frequent side stores A, fences lightly and loads B, while the rare side
    stores B, fences heavily and loads A, at least one of them sees the other's store: Dekker's pattern with
    the cost on the side that seldom runs.
*/
class AsymmetricFence
{
public:
    /** True when the system gives the heavy fence (Linux 4.14 and later, unless a sandbox refuses it);
        without it, callers keep to ordinary locked instructions. The first call registers the process. */
    static bool isAvailable();

    /** [[ any_thread ]] The frequent side. */
    static void light() { asm volatile("" ::: "memory"); }

    /** [[ any_thread ]] The rare side: a system call; only after isAvailable returned true. */
    static void heavy();
};

} // namespace kt
