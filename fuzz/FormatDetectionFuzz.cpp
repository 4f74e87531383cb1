// Telling an audio stream from a playlist document by its headers and first bytes, then reading either.
#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/formats/PlaylistFormat.h>
#include <oc_core/radiosources/OCHttpAnalyzer.h>
#include <oc_data/radio/RadioPlaylist.h>

#include <FuzzSupport.h>

namespace
{
/** The probe as libcurl drives it, without a network: headers, then the body in pieces. */
class Probe : public oc::OCHttpAnalyzer
{
public:
    size_t feed(const uint8_t* data, size_t n) { return WriteImpl(const_cast<uint8_t*>(data), 1, n); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    Probe probe;
    probe.SetUrl(input.ConsumeRandomLengthString(64));
    probe.SetContentType(input.ConsumeRandomLengthString(32));
    probe.ResonseHeader("icy-br", input.ConsumeRandomLengthString(16));
    probe.ResonseHeader("icy-name", input.ConsumeRandomLengthString(16));
    const auto piece = input.ConsumeIntegralInRange<size_t>(1, 4096);
    const auto body = input.ConsumeRemainingBytes<uint8_t>();

    for (size_t at = 0; at < body.size(); at += piece)
    {
        const auto n = std::min(piece, body.size() - at);
        if (probe.feed(body.data() + at, n) != n)
            break;
    }
    (void) oc::FeedFormat::GetType(probe.ContentType());
    if (probe.IsAudio())
    {
        (void) probe.createStream();
        return 0;
    }
    const auto response = probe.Response();
    if (oc::PlaylistFormat::IsPlaylist(probe.Url(), probe.ContentType(), response))
        (void) oc::RadioPlaylist::AnalyzePlaylistStream(probe.Url(), probe.ContentType(), response);
    return 0;
}
