#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** One song found by the music store's search: its store page, artwork and price. */
struct ITunesTrack
{
    juce::String wrapperType, kind, trackViewUrl, artworkUrl100, artworkUrl512, trackPrice, currency;

    /** Each field from the result key of the same name; a missing key gives empty text. */
    static ITunesTrack FromJson(const juce::var& json);
};
} // namespace oc
