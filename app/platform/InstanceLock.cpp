/*
 * Holds an flock on a file in the data folder so that one process at a time uses it, and passes a
 * "show" request between processes over a Unix socket. acquire() has to succeed before listen(),
 * which deletes the socket file it finds on the strength of that lock. A process that finds the
 * lock taken acts as client through sendShow(), and the holder answers from the message loop in
 * acceptOne(). release() gives up both descriptors and can run again, as it resets them to -1.
 */
#include "InstanceLock.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane
{
namespace
{
constexpr const char* showMessage = "show";

bool makeAddress(const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    // The terminating zero must fit as well, hence >=: with Linux's 108-byte sun_path a path of
    // 107 bytes passes and one of 108 is refused instead of being cut.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

InstanceLock::InstanceLock(const juce::File& folder) : dataFolder(folder), socketFile(socketFileFor(folder))
{
}

InstanceLock::~InstanceLock()
{
    release();
}

juce::File InstanceLock::socketFileFor(const juce::File& folder)
{
    // Named after the data folder, so two folders have two sockets.
    const auto name = "orvane-" + juce::String::toHexString(folder.getFullPathName().hashCode64()) + ".sock";
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (runtime.isNotEmpty() && juce::File::isAbsolutePath(runtime) && juce::File(runtime).isDirectory())
        return juce::File(runtime).getChildFile(name);
    return folder.getChildFile(name);
}

InstanceLock::Result InstanceLock::acquire(juce::String& error)
{
    const auto lockFile = dataFolder.getChildFile("Orvane.lock");
    // The lock belongs to the open descriptor, not to the file's existence, so the file can stay
    // behind and a crash frees the lock. O_CLOEXEC keeps a program started from here from holding
    // it on.
    lockFd = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
    {
        error = lockFile.getFullPathName() + ": " + juce::String(std::strerror(errno));
        return Result::failed;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0)
        return Result::acquired;
    // Saved first, because close() may overwrite errno.
    const auto lockError = errno;
    ::close(lockFd);
    lockFd = -1;
    if (lockError != EWOULDBLOCK)
    {
        error = lockFile.getFullPathName() + ": " + juce::String(std::strerror(lockError));
        return Result::failed;
    }
    // The running program may still be starting and not yet listening: try for a moment.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        // Twenty tries 50 ms apart give the other program about a second; the result is
        // anotherRunning even when none of them got through.
        if (sendShow(socketFile))
            break;
        juce::Thread::sleep(50);
    }
    return Result::anotherRunning;
}

bool InstanceLock::sendShow(const juce::File& file)
{
    sockaddr_un address;
    if (!makeAddress(file, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // True means the word was handed to the socket; no reply is awaited.
    const bool sent =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::write(fd, showMessage, std::strlen(showMessage)) == (ssize_t) std::strlen(showMessage);
    ::close(fd);
    return sent;
}

bool InstanceLock::listen(std::function<void()> callback, juce::String& error)
{
    onShow = std::move(callback);
    sockaddr_un address;
    if (!makeAddress(socketFile, address))
    {
        error = socketFile.getFullPathName() + ": path too long";
        return false;
    }
    // We hold the folder's lock, so a socket file left there belongs to a program that ended.
    ::unlink(socketFile.getFullPathName().toRawUTF8());
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // bind() creates the socket file with the umask applied, so 0777 without 0177 gives 0600 from
    // the first moment. The mask is process-wide and is put back straight after.
    const auto oldMask = ::umask(0177);
    const bool bound =
        listenFd >= 0 && ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(oldMask);
    if (!bound || ::chmod(address.sun_path, 0600) != 0 || ::listen(listenFd, 4) != 0)
    {
        error = socketFile.getFullPathName() + ": " + juce::String(std::strerror(errno));
        if (listenFd >= 0)
            ::close(listenFd);
        listenFd = -1;
        return false;
    }
    juce::LinuxEventLoop::registerFdCallback(listenFd, [this](int) { acceptOne(); });
    return true;
}

void InstanceLock::acceptOne()
{
    const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // A short wait for the word: a silent peer never holds the message thread for long.
    char buffer[16] = {};
    size_t received = 0;
    pollfd pending{client, POLLIN, 0};
    // A stream may deliver the word in pieces, so reading goes on until the peer closes, a wait
    // runs out or 15 bytes are in; the sixteenth stays zero and ends the string.
    while (received < sizeof(buffer) - 1 && ::poll(&pending, 1, 200) > 0)
    {
        const auto n = ::read(client, buffer + received, sizeof(buffer) - 1 - received);
        if (n <= 0)
            break;
        received += (size_t) n;
    }
    ::close(client);
    if (juce::String(buffer).trim() == showMessage && onShow)
        onShow();
}

void InstanceLock::release()
{
    // The socket goes before the lock: once the lock is free, another start may bind the same
    // path, and a late unlink would remove its socket.
    if (listenFd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(listenFd);
        ::close(listenFd);
        listenFd = -1;
        ::unlink(socketFile.getFullPathName().toRawUTF8());
    }
    if (lockFd >= 0)
    {
        ::close(lockFd);
        lockFd = -1;
    }
}
} // namespace orvane
