#pragma once

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** The result of reading an ISO 8601 text: a duration in seconds, or a local time in seconds since 1970. */
struct Iso8601Value
{
    bool isDuration = false;
    juce::int64 seconds = 0;
};

/** Reads a duration or a date with optional time; allowSpace also accepts " " between date and time. */
bool parseIso8601(const juce::String& text, bool allowSpace, Iso8601Value& value);
} // namespace oc::detail
