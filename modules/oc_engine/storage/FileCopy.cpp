#include "FileCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oc
{
namespace
{
constexpr size_t stepBytes = 8u << 20;
constexpr size_t bufferBytes = 1u << 20;

/** Closes the descriptor when it goes out of scope. */
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    /** Closes now, so that a late write error (some network file systems report them here) is seen. */
    bool close()
    {
        const bool ok = ::close(fd) == 0;
        fd = -1;
        return ok;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

juce::String reasonFor(const char* step)
{
    return juce::String(step) + ": " + juce::String(std::strerror(errno));
}

/** Bytes copied by the fastest way that works, or -1 with errno set. */
off_t copyBytes(int in, int out, off_t size)
{
    off_t done = 0;
    bool rangeWorks = true, sendfileWorks = true;
    while (done < size)
    {
        const auto want = (size_t) std::min<off_t>(size - done, (off_t) stepBytes);
        ssize_t n = -1;
        if (rangeWorks)
        {
            n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
            // Not across these file systems (or not at all): the next way, from the same offset.
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            {
                rangeWorks = false;
                continue;
            }
        }
        else if (sendfileWorks)
        {
            n = ::sendfile(out, in, nullptr, want);
            if (n < 0 && (errno == EINVAL || errno == ENOSYS))
            {
                sendfileWorks = false;
                continue;
            }
        }
        else
        {
            static thread_local std::vector<char> buffer(bufferBytes);
            n = ::read(in, buffer.data(), std::min(want, buffer.size()));
            for (ssize_t written = 0; n > 0 && written < n;)
            {
                const auto w = ::write(out, buffer.data() + written, (size_t) (n - written));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return -1;
                written += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break; // the file shrank while it was copied
        done += n;
    }
    return done;
}
} // namespace

bool FileCopy::copy(const juce::File& from, const juce::File& to, juce::String& error)
{
    const Descriptor in(::open(from.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
    {
        error = reasonFor("open");
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(in.fd, &info) != 0)
    {
        error = reasonFor("stat");
        return false;
    }
    ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto target = to.getFullPathName();
    bool ok = false;
    {
        Descriptor out(::open(target.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                    info.st_mode & 07777));
        if (out.fd < 0)
        {
            error = reasonFor("create");
            return false;
        }
        // Reserved up front: a full volume shows at once, not in the middle of the file. Not through
        // posix_fallocate, which writes zeros where the file system cannot reserve.
        if (info.st_size > 0 && ::fallocate(out.fd, 0, 0, info.st_size) != 0 && errno == ENOSPC)
            error = reasonFor("reserve");
        else if (const auto copied = copyBytes(in.fd, out.fd, info.st_size); copied < 0)
            error = reasonFor("copy");
        else if (copied != info.st_size)
            error = "the file changed size while it was copied";
        else
        {
            const struct timespec times[2] = {info.st_atim, info.st_mtim};
            ::futimens(out.fd, times);
            ok = out.close();
            if (!ok)
                error = reasonFor("close");
        }
    }
    if (!ok)
        ::unlink(target.toRawUTF8());
    return ok;
}

bool FileCopy::syncFileSystem(const juce::File& anyPath, juce::String& error)
{
    const Descriptor fd(::open(anyPath.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0 || ::syncfs(fd.fd) != 0)
    {
        error = reasonFor("sync");
        return false;
    }
    return true;
}
} // namespace oc
