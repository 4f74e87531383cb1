#pragma once

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** The media-type lists behind the feed and playlist classification, built once.
    `contains` on a StringArray is case-sensitive, which is what the lists need. */
struct MimeTypeLists
{
    juce::StringArray mp3{"audio/mpeg",    "audio/x-mpeg", "audio/mp3",   "audio/x-mp3",      "audio/mpeg3",
                          "audio/x-mpeg3", "audio/mpg",    "audio/x-mpg", "audio/x-mpegaudio"};
    juce::StringArray aac{"audio/aacp", "audio/aac"};
    juce::StringArray ogg{"application/ogg", "audio/ogg"};
    juce::StringArray m3u{"audio/mpegurl", "audio/mpeg-url", "audio/x-mpegurl", "audio/x-mpequrl"};
    juce::StringArray pls{"audio/x-scpls", "audio/scpls", "application/pls", "audio/x-shoutcast-stream"};
    juce::StringArray asf{"video/x-ms-asf", "video/x-ms-asx"};
    juce::StringArray ram{"audio/x-pn-realaudio"};

    static const MimeTypeLists& get()
    {
        static const MimeTypeLists lists;
        return lists;
    }
};
} // namespace oc::detail
