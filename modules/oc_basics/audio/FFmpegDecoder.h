#pragma once

#include <oc_basics/audio/Decoder.h>

namespace oc
{
/** AAC decoding with FFmpeg over our own reader: demuxing through a custom I/O context, decoding, and
    conversion to interleaved stereo float at the source rate. The reader may belong to a file that is
    still being recorded: reading then waits for more bytes. */
class FFmpegDecoder : public Decoder
{
public:
    /** [[ any_thread ]] Throws OrvaException when FFmpeg's resampler cannot be allocated. */
    static Decoder::Ptr Create(IFileReader::Ptr reader);
};
} // namespace oc
