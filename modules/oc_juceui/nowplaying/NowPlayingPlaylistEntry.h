#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>

#include <oc_data/tracks/ITrackRef.h>

#include <kt_gui/mouse/MouseEnterGroup.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class NowPlayingPlaylist;
class OVLookAndFeelBase;

/** One row of the now-playing list: album art, title, artist, station and length, the state icons of the
    recording and, while the mouse is over the row, the action button. The row keeps its track reference,
    never the track view's item (the item lives only until the view publishes its next snapshot).
    [[ message_thread ]] */
class NowPlayingPlaylistEntry : public juce::Component,
                                public kt::MouseEnterGroup,
                                public juce::Button::Listener
{
public:
    NowPlayingPlaylistEntry(NowPlayingPlaylist& playlist, ITrackRef::Ptr trackRef, int row);
    ~NowPlayingPlaylistEntry() override;

    /** Re-targets a reused row to another entry; refresh() fills it. */
    void setTrackRef(ITrackRef::Ptr ref, int newRow);
    /** Fills the row from its reference; playing marks the entry the mixer plays. */
    void refresh(bool isPlaying);

    void setLengthVisible(bool visible);

    ITrackRef::Ptr getTrackRef() const { return trackRef; }
    int getRow() const { return row; }
    bool isPlaying() const { return playing; }
    bool isMouseOverRow() const { return mouseOver; }
    int getPlayStatus() const { return playStatus; }

    /** The album picture of a file, decoded once and then served from juce::ImageCache; a missing or
        unreadable file gives the null image. */
    static juce::Image loadAlbumPicture(const juce::File& file);
    /** How many pictures were decoded from disk so far (not served from the cache). */
    static int getPictureDecodeCount();

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void onMouseEnterGroup(const juce::MouseEvent&) override;
    void onMouseExitGroup(const juce::MouseEvent&) override;
    void buttonClicked(juce::Button*) override;

    AnimatedButton& getActionButton() { return actionButton; }
    RoundImageComponent& getAlbumArt() { return albumArt; }
    juce::DrawableButton& getAlbumArtPlaceholder() { return albumArtPlaceholder; }
    LabelButton& getTitleButton() { return titleButton; }
    juce::Label& getArtistLabel() { return artistLabel; }
    juce::Label& getFeedLabel() { return feedLabel; }
    juce::Label& getLengthLabel() { return lengthLabel; }
    juce::DrawableButton& getPlayingButton() { return playingButton; }
    juce::DrawableButton& getStreamingButton() { return streamingButton; }
    juce::DrawableButton& getDeletedButton() { return deletedButton; }
    juce::DrawableButton& getPinnedButton() { return pinnedButton; }
    juce::DrawableButton& getTrimmedButton() { return trimmedButton; }
    juce::DrawableButton& getPlayStatusButton() { return playStatusButton; }

private:
    OVLookAndFeelBase& theme() const;
    void showHoverState(bool over);
    void fillPicture();
    void fillRecording(OVLookAndFeelBase& lf, juce::Colour iconColour);

    NowPlayingPlaylist& playlist;
    ITrackRef::Ptr trackRef;
    bool mouseOver = false;
    bool pressed = false;
    AnimatedButton actionButton{"Action"};
    int row;
    RoundImageComponent albumArt;
    juce::DrawableButton albumArtPlaceholder{"Album Art Placeholder", juce::DrawableButton::ImageFitted};
    LabelButton titleButton{{}, {}};
    juce::Label artistLabel, feedLabel, lengthLabel;
    juce::DrawableButton playingButton{"Playing", juce::DrawableButton::ImageFitted};
    juce::DrawableButton streamingButton{"Streaming State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton deletedButton{"Deleted State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton pinnedButton{"Pinned State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton trimmedButton{"Trimmed", juce::DrawableButton::ImageFitted};
    juce::DrawableButton playStatusButton{"Play Status", juce::DrawableButton::ImageFitted};
    bool playing = false;
    bool lengthShown = false;
    int playStatus = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingPlaylistEntry)
};
} // namespace oc
