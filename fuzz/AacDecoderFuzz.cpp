// The AAC decoder (FFmpeg) over a memory reader.
#include <DecoderFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::decodeFromMemory("audio/aac", data, size);
    return 0;
}
