#pragma once

#include <oc_basics/strings/StringUtils.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace fuzz
{
/** The input as text, decoded as the HTTP layer decodes a body it received into a memory block. */
inline juce::String text(const uint8_t* data, size_t size)
{
    return oc::StringUtils::textFromBytes(data, size);
}

/** Fails the run: a finding that is not a memory error but a wrong result. */
[[noreturn]] inline void mismatch(const char* what)
{
    fprintf(stderr, "fuzz mismatch: %s\n", what);
    abort();
}

/** A scratch file of this process, rewritten for every input (side files are read from disk). */
inline juce::File scratchFile(const char* extension)
{
    static const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getChildFile("orvane-fuzz-" + juce::String((int) getpid()));
    folder.createDirectory();
    return folder.getChildFile(juce::String("input.") + extension);
}

/** Visits every element of a parsed JSON value, so that lazily read values are read once. */
inline void touch(const juce::var& value, int depth = 0)
{
    if (depth > 64)
        return;
    if (auto* array = value.getArray())
        for (const auto& element : *array)
            touch(element, depth + 1);
    else if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            touch(property.value, depth + 1);
    else
        (void) value.toString();
}
} // namespace fuzz
