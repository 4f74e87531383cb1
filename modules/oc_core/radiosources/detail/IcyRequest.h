#pragma once

#include <juce_core/juce_core.h>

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

    /** The bitrate an "icy-br" header announces, in kbit/s: the leading digits when they give 1 ..
        maxBitrate, else 0 (unknown), so a negative or huge value never reaches the recorder's size
        arithmetic. */
    static int Bitrate(const juce::String& header);
    static constexpr int maxBitrate = 100000;
};
} // namespace oc::detail
