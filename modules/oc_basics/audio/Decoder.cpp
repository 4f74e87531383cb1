/*
 * Chooses the decoder by comparing the content type exactly, so different letter case or an added
 * parameter, as in "audio/mpeg; rate=44100", ends in the error line and null.
 */
#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/FFmpegDecoder.h>
#include <oc_basics/audio/Mpg123Decoder.h>
#include <oc_basics/tracer/CTracer.h>

namespace oc
{
Decoder::Ptr Decoder::Create(const juce::String& contentType, IFileReader::Ptr reader)
{
    if (contentType == "audio/mpeg")
        return Mpg123Decoder::Create(std::move(reader));
    if (contentType == "audio/aac" || contentType == "audio/aacp")
        return FFmpegDecoder::Create(std::move(reader));
    CTracer::Instance().Write(CTracer::ERROR, "Unknown decoder type %s", contentType.toRawUTF8());
    return nullptr;
}
} // namespace oc
