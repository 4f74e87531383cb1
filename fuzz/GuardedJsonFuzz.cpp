// The guarded JSON parse: whatever it lets through reaches JUCE's reader, so it must never pass a text
// that crashes it, and it must take every text that JUCE reads back from a value it wrote.
#include <oc_basics/formats/GuardedJson.h>

#include <FuzzSupport.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = fuzz::text(data, size);
    const auto parsed = oc::GuardedJson::parse(text);
    if (oc::GuardedJson::check(text).isEmpty() == parsed.refused)
        fuzz::mismatch("check and parse disagree about refusing a text");
    if (!parsed.ok())
        return 0;
    fuzz::touch(parsed.value);
    // JUCE reads only an object or an array as a whole document.
    if (!parsed.value.isObject() && !parsed.value.isArray())
        return 0;

    const auto written = juce::JSON::toString(parsed.value, true);
    const auto again = oc::GuardedJson::parse(written);
    if (!again.ok())
        fuzz::mismatch("a value written by JUCE is refused when read back");
    return 0;
}
