#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** What a MusicBrainz lookup found for one track, handed to the listeners by value.

    A lookup that ran but matched nothing keeps `success` true with the ids empty; `found()` tells the
    two apart. */
struct MusicBrainzMetadata
{
    juce::String artistName;
    juce::String artistMBID;
    int artistScore = 0;
    juce::String albumTitle;
    juce::String albumMBID;
    int albumScore = 0;
    juce::String title;
    juce::String titleMBID;
    int titleScore = 0;
    juce::int16 trackOffset = 0;
    juce::int16 trackCount = 0;
    juce::String asin;
    /** 0 when no release date was found. */
    juce::int16 year = 0;
    /** The epoch when the release has no (readable) date. */
    juce::Time releaseDate{0};
    /** The release date named only its year (1 January stands for it). */
    bool releaseDateIsYearOnly = false;
    bool success = true;
    bool interrupted = false;
    juce::String error;

    /** True when a recording on a release was chosen: the only case in which the answer changes a track. */
    bool found() const { return success && !interrupted && titleMBID.isNotEmpty() && albumMBID.isNotEmpty(); }
};
} // namespace oc
