/*
 * Hands out one shared queue, created on first demand and forgotten again by its destructor.
 */
#include <kt_concurrent/threads/MessageThread.h>

#include <atomic>
#include <mutex>

namespace kt
{

namespace
{
std::atomic<MessageThread*> instance{nullptr};
std::mutex instanceMutex;
} // namespace

MessageThread& MessageThread::getInstance()
{
    if (auto* existing = instance.load())
        return *existing;
    const std::lock_guard<std::mutex> lock(instanceMutex);
    // Checked again under the lock, since another caller may have created it meanwhile.
    if (instance.load() == nullptr)
        instance.store(new MessageThread());
    return *instance.load();
}

MessageThread::~MessageThread()
{
    close();
    synchronize();
    instance.store(nullptr);
}

} // namespace kt
