// ISO 8601 dates and durations as the web services write them.
#include <oc_basics/strings/ISO8601.h>

#include <FuzzSupport.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    long when = 0;
    char kind = 0;
    if (oc::ISO8601::parse(fuzz::text(data, size), when, kind) && kind != 'D' && kind != 'T')
        fuzz::mismatch("ISO8601::parse accepted with an unknown kind");
    return 0;
}
