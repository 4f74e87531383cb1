#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace oc
{
/** One entry of the system's proxy list for a URL, in the order the system prefers them. */
struct ProxyEntry
{
    enum class Type
    {
        Direct, // no proxy for this URL
        HTTP,   // a proxy spoken to in plain HTTP (CONNECT for https targets)
        HTTPS,  // a proxy spoken to over TLS
        SOCKS,
        AutoConfig // a configuration script, which transfers do not evaluate
    };

    Type type = Type::Direct;
    juce::String host;
    int port = 0;
};

/** Where transfers learn the system's proxy settings; tests substitute their own list.
    [[ any_thread ]] */
class IProxySource
{
public:
    virtual ~IProxySource() = default;

    /** The proxies to try for a URL (given without its query), most preferred first. */
    virtual std::vector<ProxyEntry> ProxiesForUrl(const juce::String& url) = 0;
};

/** The process-wide proxy source every transfer consults. */
class ProxySource
{
public:
    /** The source in use: the platform's own unless one was installed with `Set`. */
    static std::shared_ptr<IProxySource> Get();
    /** Installs a source for all later transfers; null restores the platform's own. */
    static void Set(std::shared_ptr<IProxySource> source);
    /** The platform's own source (on Linux: the http_proxy, https_proxy and no_proxy variables). */
    static std::shared_ptr<IProxySource> CreateSystemSource();
};
} // namespace oc
