/*
 * Picks the proxy for a URL from environment variables. ProxiesForUrl takes scheme and host from
 * the URL, lets the no_proxy list rule the host out first, then reads the variable for that scheme
 * and has parseProxy split it into type, host and port. The result has one entry or none. Nothing
 * is cached: the variables are read again on each call.
 */
#include <oc_basics/native/ProxySource.h>

#include <cstdlib>

namespace oc
{
namespace
{
// An unset variable and one holding only white space both come back empty, so callers test just
// for emptiness.
juce::String environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value).trim() : juce::String();
}

/** True when the host matches one entry of a no_proxy list ("*", exact names, or domain suffixes
    written with or without a leading dot). */
bool hostIsExcluded(const juce::String& host, const juce::String& noProxy)
{
    juce::StringArray entries;
    entries.addTokens(noProxy, ",", "");
    entries.trim();
    entries.removeEmptyStrings();
    for (auto entry : entries)
    {
        if (entry == "*")
            return true;
        // A port in an entry is dropped, so the entry covers the host on every port.
        entry = entry.upToFirstOccurrenceOf(":", false, false);
        if (entry.startsWithChar('.'))
            entry = entry.substring(1);
        // The dot in front keeps the match on whole labels: corp.example covers itself and
        // build.corp.example, but not mycorp.example.
        if (host.equalsIgnoreCase(entry) || host.endsWithIgnoreCase("." + entry))
            return true;
    }
    return false;
}

ProxyEntry parseProxy(const juce::String& spec)
{
    ProxyEntry entry;
    auto rest = spec;
    auto scheme = juce::String("http");
    if (rest.contains("://"))
    {
        scheme = rest.upToFirstOccurrenceOf("://", false, false).toLowerCase();
        rest = rest.fromFirstOccurrenceOf("://", false, false);
    }
    // The path goes before the search for '@', so an '@' in the path is not taken for the end of
    // the credentials.
    rest = rest.upToFirstOccurrenceOf("/", false, false);
    if (rest.containsChar('@'))
        rest = rest.fromLastOccurrenceOf("@", false, false); // credentials are not forwarded

    juce::String host = rest;
    int port = scheme == "https" ? 443 : 1080;
    if (scheme == "http")
        port = 80;
    // An IPv6 literal has colons of its own, so its port is looked for only after the closing
    // bracket: "[::1]:3128" gives host ::1 and port 3128.
    if (rest.startsWithChar('['))
    {
        host = rest.fromFirstOccurrenceOf("[", false, false).upToFirstOccurrenceOf("]", false, false);
        const auto after = rest.fromFirstOccurrenceOf("]", false, false);
        if (after.startsWithChar(':'))
            port = after.substring(1).getIntValue();
    }
    else if (rest.containsChar(':'))
    {
        host = rest.upToLastOccurrenceOf(":", false, false);
        port = rest.fromLastOccurrenceOf(":", false, false).getIntValue();
    }

    entry.host = host;
    entry.port = port;
    if (scheme == "http")
        entry.type = ProxyEntry::Type::HTTP;
    else if (scheme == "https")
        entry.type = ProxyEntry::Type::HTTPS;
    else if (scheme.startsWith("socks"))
        entry.type = ProxyEntry::Type::SOCKS;
    else
        entry.type = ProxyEntry::Type::Direct;
    return entry;
}

/** The proxy variables of the environment. Upper-case HTTP_PROXY is ignored on purpose: a CGI-style
    environment can set it from a request header. */
class EnvironmentProxySource : public IProxySource
{
public:
    std::vector<ProxyEntry> ProxiesForUrl(const juce::String& url) override
    {
        juce::URL parsed(url);
        const auto scheme = parsed.getScheme().toLowerCase();
        auto host = parsed.getDomain();

        auto noProxy = environmentValue("no_proxy");
        // A lower-case variable that is set but empty also falls through to the upper-case one.
        if (noProxy.isEmpty())
            noProxy = environmentValue("NO_PROXY");
        if (host.isEmpty() || hostIsExcluded(host, noProxy))
            return {};

        juce::String spec;
        if (scheme == "https")
        {
            spec = environmentValue("https_proxy");
            if (spec.isEmpty())
                spec = environmentValue("HTTPS_PROXY");
        }
        else if (scheme == "http")
        {
            spec = environmentValue("http_proxy");
        }
        if (spec.isEmpty())
            return {};
        return {parseProxy(spec)};
    }
};
} // namespace

std::shared_ptr<IProxySource> ProxySource::CreateSystemSource()
{
    return std::make_shared<EnvironmentProxySource>();
}
} // namespace oc
