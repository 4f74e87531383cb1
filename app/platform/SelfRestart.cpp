#include "SelfRestart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace orvane
{
void SelfRestart::exec(char* argv[])
{
    std::fflush(nullptr);
    // Descriptors the shut-down left open (the X connection, sockets) must not live on in the new start.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv("/proc/self/exe", argv);
    std::fprintf(stderr, "orvane: the program could not start again: %s\n", std::strerror(errno));
}
} // namespace orvane
