#pragma once

#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/TrackRow.h>

namespace oc
{
class NowPlayingPlaylist;

/** One row of the now-playing list: album art, title, artist, station and length, the state icons of the
    recording and, while the mouse is over the row, the action button. A click on the title opens the
    track-info editor. [[ message_thread ]] */
class NowPlayingPlaylistEntry : public TrackRow
{
public:
    NowPlayingPlaylistEntry(NowPlayingPlaylist& playlist, ITrackRef::Ptr trackRef, int row);
    ~NowPlayingPlaylistEntry() override;

    /** Fills the row from its reference; playing marks the entry the mixer plays. */
    void refresh(bool isPlaying);

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    LabelButton& getTitleButton() { return titleButton; }
    juce::Label& getArtistLabel() { return artistLabel; }

private:
    NowPlayingPlaylist& playlist;
    LabelButton titleButton{{}, {}};
    juce::Label artistLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingPlaylistEntry)
};
} // namespace oc
