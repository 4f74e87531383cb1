/*
 * Builds the rare side on Linux's membarrier system call; the first availability check registers
 * the process, which heavy depends on.
 */
#include <kt_core/lockfree/AsymmetricFence.h>

#include <kt_core/diagnostic/Error.h>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kt
{

namespace
{
long membarrier(int command)
{
    return syscall(__NR_membarrier, command, 0, 0);
}
} // namespace

bool AsymmetricFence::isAvailable()
{
    static const bool available = []
    {
        const long commands = membarrier(MEMBARRIER_CMD_QUERY);
        // The query yields a bit mask, or -1 on failure; as -1 has every bit set, the sign is
        // tested first.
        return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
               membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
    }();
    return available;
}

void AsymmetricFence::heavy()
{
    // Once registered, the command fails only for a process that never registered.
    if (membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)
        Error::raise(__FILE__, __LINE__, "the process-wide fence failed");
}

} // namespace kt
