#pragma once

#include <oc_juceui/controls/TrackRow.h>

namespace oc
{
class MiniTrackList;

/** One row of the mini player's list: picture, "title - artist", station, length and the recording's
    state icons; while the mouse is over the row its action button opens the track action popup.
    [[ message_thread ]] */
class MiniTrackListEntry : public TrackRow
{
public:
    MiniTrackListEntry(MiniTrackList& list, ITrackRef::Ptr trackRef, int row);
    ~MiniTrackListEntry() override;

    /** Fills the row from its reference; playing marks the entry the mixer plays. */
    void refresh(bool isPlaying);

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::Label& getTitleLabel() { return titleLabel; }

private:
    juce::Label titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MiniTrackListEntry)
};
} // namespace oc
