/*
 * Classifies a URL from a single transfer by looking at the content type as body chunks arrive.
 * WriteImpl() either keeps collecting or returns a wrong byte count, which makes libcurl end the
 * transfer. FinishedImpl() accepts a playlist only when the transfer ended without error, which
 * shuts out those cut short. Callers read the flags afterwards, then use createStream() for audio
 * or Response() for a playlist.
 */
#include <oc_core/radiosources/OCHttpAnalyzer.h>

#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/radiosources/detail/IcyRequest.h>

namespace oc
{
OCHttpAnalyzer::OCHttpAnalyzer()
{
    detail::IcyRequest::Configure(*this);
}

OCHttpAnalyzer::OCHttpAnalyzer(kt::ThreadWithCallQueue* thread) : OCHttp(thread)
{
    detail::IcyRequest::Configure(*this);
}

juce::String OCHttpAnalyzer::Response() const
{
    // Older playlist files are often Latin-1 or Windows-1252.
    return StringUtils::fromUTF8OrWindows1252(static_cast<const char*>(body.getData()), body.getSize());
}

RadioStream OCHttpAnalyzer::createStream() const
{
    RadioStream stream;
    auto url = Url();
    // A trailing slash is dropped, but "/;" (the SHOUTcast v1 stream path) is kept as it is.
    if (url.endsWithChar('/'))
        url = url.upToLastOccurrenceOf("/", false, false);
    stream.Url(url);
    // A header the server did not send leaves its field as the new record had it.
    if (ResponseHeaderExists("icy-name"))
        stream.IcyName(ResponseHeader("icy-name"));
    if (ResponseHeaderExists("icy-url"))
        stream.IcyUrl(ResponseHeader("icy-url"));
    if (ResponseHeaderExists("icy-genre"))
        stream.IcyGenre(ResponseHeader("icy-genre"));
    if (ResponseHeaderExists("icy-br"))
        stream.Bitrate(detail::IcyRequest::Bitrate(ResponseHeader("icy-br")));
    // WriteImpl() may have replaced the type with audio/mpeg, so this gives the final format only
    // after the transfer.
    stream.Format(FeedFormat::GetType(ContentType()));
    return stream;
}

size_t OCHttpAnalyzer::ReadImpl(void*, size_t, size_t)
{
    return detail::IcyRequest::readAbort;
}

size_t OCHttpAnalyzer::WriteImpl(void* data, size_t size, size_t count)
{
    const size_t len = size * count;
    connected = true;
    // Appended before the type is judged, so Response() also holds the chunk on which the transfer
    // was ended.
    body.append(data, len);

    if (FeedFormat::IsAudio(ContentType()))
    {
        audio = true;
        // One more than was delivered never equals len, not even for an empty chunk, where
        // returning 0 would count as success.
        return len + 1;
    }
    if (FeedFormat::IsOgg(ContentType()))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Unsupported content type %s for stream %s",
                                  ContentType().toRawUTF8(), UrlForLog(Url()).toRawUTF8());
        return len + 1;
    }
    totalBytes += (juce::int32) len;
    // Exactly 16,384 bytes still pass. After 16,000 bytes, a chunk of 1,000 brings the total to
    // 17,000 and ends the transfer.
    if (totalBytes <= maxDocumentBytes)
        return len;

    CTracer::Instance().Write(CTracer::ERROR,
                              "Read more than 16384 bytes from stream with content type '%s', is this an "
                              "unsupported audio stream?",
                              ContentType().toRawUTF8());
    // A long document with a definite type, such as text/html, is cut off without being taken for
    // audio.
    if (ContentType().isEmpty() || ContentType() == "application/octet-stream")
    {
        CTracer::Instance().Write(CTracer::ERROR,
                                  "No specific content type received, assuming an audio/mpeg stream.");
        SetContentType("audio/mpeg");
        audio = true;
    }
    return len + 1;
}

void OCHttpAnalyzer::FinishedImpl()
{
    // Only a whole document counts; an error page (4xx, 5xx) read to its end is not a playlist.
    const auto code = ResponseCode();
    if (Result() == 0 && (code == 0 || (code >= 200 && code < 300)))
        playlist = true;
}
} // namespace oc
