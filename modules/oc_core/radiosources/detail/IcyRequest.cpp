#include <oc_core/radiosources/detail/IcyRequest.h>

#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttp.h>

namespace oc::detail
{
void IcyRequest::Configure(OCHttp& http)
{
    http.SetUserAgent(HttpHelper::UserAgentWinamp());
    http.AddHeader("Icy-MetaData: 1");
    // Without these libcurl takes an ICY status line for HTTP/0.9 and refuses the connection. The second
    // is spelled as the servers that send it spell it.
    http.AddHttp200Alias("ICY 200 OK");
    http.AddHttp200Alias("ICY 402 Service Unavailabe");
}
int IcyRequest::Bitrate(const juce::String& header)
{
    // Servers append other figures after the first ("128,128"); only the leading count matters.
    const auto digits = header.trim().initialSectionContainingOnly("0123456789");
    if (digits.isEmpty() || digits.length() > 6)
        return 0;
    const int value = digits.getIntValue();
    return value >= 1 && value <= maxBitrate ? value : 0;
}
} // namespace oc::detail
