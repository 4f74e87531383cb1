// The MP3 decoder (libmpg123) over a memory reader.
#include <DecoderFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::decodeFromMemory("audio/mpeg", data, size);
    return 0;
}
