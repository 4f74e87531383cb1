#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Parser of ISO 8601 dates and durations as the web services write them. [[ any_thread ]] */
class ISO8601
{
public:
    /** A duration ("P1D2H", no "T") gives its seconds with kind 'D'; a date with an optional local time of
        day ("2014-03-07", "20140307T1230", "2014-03-07T12:30:05") gives the seconds since 1970 with kind
        'T'. False for anything else, including zone suffixes. */
    static bool parse(const juce::String& text, long& when, char& kind);
};
} // namespace oc
