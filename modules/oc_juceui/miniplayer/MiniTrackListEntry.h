#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>

#include <oc_data/tracks/ITrackRef.h>

#include <kt_gui/mouse/MouseEnterGroup.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class MiniTrackList;
class OVLookAndFeelBase;

/** One row of the mini player's list: picture, "title - artist", station, length and the recording's
    state icons; while the mouse is over the row its action button opens the track action popup. The row
    keeps its track reference, never the view's item. [[ message_thread ]] */
class MiniTrackListEntry : public juce::Component, public kt::MouseEnterGroup, public juce::Button::Listener
{
public:
    MiniTrackListEntry(MiniTrackList& list, ITrackRef::Ptr trackRef, int row);
    ~MiniTrackListEntry() override;

    void setTrackRef(ITrackRef::Ptr ref, int newRow);
    /** Fills the row from its reference; playing marks the entry the mixer plays. */
    void refresh(bool isPlaying);
    void setLengthVisible(bool visible);

    ITrackRef::Ptr getTrackRef() const { return trackRef; }
    int getRow() const { return row; }
    bool isPlaying() const { return playing; }
    bool isMouseOverRow() const { return mouseOver; }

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
    juce::Label& getTitleLabel() { return titleLabel; }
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

    MiniTrackList& list;
    ITrackRef::Ptr trackRef;
    bool mouseOver = false;
    bool pressed = false;
    AnimatedButton actionButton{"Action"};
    int row;
    RoundImageComponent albumArt;
    juce::DrawableButton albumArtPlaceholder{"Album Art Placeholder", juce::DrawableButton::ImageFitted};
    juce::Label titleLabel, feedLabel, lengthLabel;
    juce::DrawableButton playingButton{"Playing", juce::DrawableButton::ImageFitted};
    juce::DrawableButton streamingButton{"Streaming State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton deletedButton{"Deleted State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton pinnedButton{"Pinned State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton trimmedButton{"Trimmed", juce::DrawableButton::ImageFitted};
    juce::DrawableButton playStatusButton{"Play Status", juce::DrawableButton::ImageFitted};
    bool playing = false;
    bool lengthShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MiniTrackListEntry)
};
} // namespace oc
