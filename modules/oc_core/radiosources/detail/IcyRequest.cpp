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
} // namespace oc::detail
