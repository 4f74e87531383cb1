// The text of an ICY metadata block ("StreamTitle='...';StreamUrl='...';").
#include <oc_basics/strings/StringUtils.h>

#include <FuzzSupport.h>

// Parses one text with both values of the swap flag, into fresh strings each time; the results are
// not compared, so only crashes count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto metadata = fuzz::text(data, size);
    for (bool swap : {false, true})
    {
        juce::String artist, title, url;
        oc::StringUtils::parseShoutcastMetadata(metadata, swap, artist, title, url);
    }
    return 0;
}
