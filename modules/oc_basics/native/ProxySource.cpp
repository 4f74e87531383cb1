/*
 * Keeps one process-wide proxy source behind a mutex. Get creates the platform's own when none is
 * installed, which is also how Set(nullptr) restores it. Callers share ownership, so a replaced
 * source lives on until its last user lets go.
 */
#include <oc_basics/native/ProxySource.h>

#include <mutex>

namespace oc
{
namespace
{
std::mutex sourceLock;
std::shared_ptr<IProxySource> installedSource;
} // namespace

std::shared_ptr<IProxySource> ProxySource::Get()
{
    std::lock_guard<std::mutex> lock(sourceLock);
    if (installedSource == nullptr)
        installedSource = CreateSystemSource();
    return installedSource;
}

void ProxySource::Set(std::shared_ptr<IProxySource> source)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    installedSource = std::move(source);
}
} // namespace oc
