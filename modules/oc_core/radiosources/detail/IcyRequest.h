#pragma once

#include <cstddef>

namespace oc
{
class OCHttp;
}

namespace oc::detail
{
/** What the stream reader and the stream probe ask of a station in the same way. */
struct IcyRequest
{
    /** libcurl's CURL_READFUNC_ABORT: a stream request sends no body. */
    static constexpr size_t readAbort = 0x10000000;

    /** Winamp's user agent, the request for in-band metadata, and the ICY status lines taken as success. */
    static void Configure(OCHttp& http);
};
} // namespace oc::detail
