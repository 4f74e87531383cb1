#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>

#include <oc_data/tracks/ITrackRef.h>

#include <kt_gui/mouse/MouseEnterGroup.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace oc
{
class OVLookAndFeelBase;

/** A row of a track list, as the now-playing list and the mini player show it: the album picture, the
    station and length, the state icons of the recording and, while the mouse is over the row, the action
    button. A subclass names the track and lays the row out. The row keeps its track reference, never the
    track view's item (the item lives only until the view publishes its next snapshot).
    [[ message_thread ]] */
class TrackRow : public juce::Component, public kt::MouseEnterGroup, public juce::Button::Listener
{
public:
    /** What a row asks of the list that holds it; the list is a component. */
    class List
    {
    public:
        virtual ~List() = default;
        virtual void rowDoubleClicked(int row) = 0;
        /** Opens the track action popup, pointing at the row's screen area. */
        virtual void showTrackActions(const std::vector<ITrackRef::Ptr>& refs,
                                      juce::Rectangle<int> screenArea) = 0;
        /** A live source's recordings can be dragged only once written. */
        virtual bool getLive() const = 0;
    };

    ~TrackRow() override;

    /** Re-targets a reused row to another entry; refresh() fills it. */
    void setTrackRef(ITrackRef::Ptr ref, int newRow);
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
    /** The picture a track shows: its album's, else, with placeholders, one chosen by the track, so that one
        track shows the same picture in every list and panel; the null image when there is none. */
    static juce::Image pictureOf(const ITrack::Ptr& track, bool placeholders);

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
    juce::Label& getFeedLabel() { return feedLabel; }
    juce::Label& getLengthLabel() { return lengthLabel; }
    juce::DrawableButton& getPlayingButton() { return playingButton; }
    juce::DrawableButton& getStreamingButton() { return streamingButton; }
    juce::DrawableButton& getDeletedButton() { return deletedButton; }
    juce::DrawableButton& getPinnedButton() { return pinnedButton; }
    juce::DrawableButton& getTrimmedButton() { return trimmedButton; }
    juce::DrawableButton& getPlayStatusButton() { return playStatusButton; }

protected:
    /** list must be a component; a drag starts once the mouse moved minimumDragDistance pixels. */
    TrackRow(const juce::String& name, List& list, ITrackRef::Ptr trackRef, int row, int minimumDragDistance);

    OVLookAndFeelBase& theme() const;
    /** The list as the component that holds the rows. */
    juce::Component& listComponent() const;
    void fillPicture(float cornerSize);
    /** Fills the station, the length and the state icons from the recording (all hidden without one), then
        lays the row out. */
    void fillRecording(bool isPlaying);

    ITrackRef::Ptr trackRef;
    int row;
    bool mouseOver = false;
    bool pressed = false;
    bool playing = false;
    bool lengthShown = false;
    int playStatus = 2;

    AnimatedButton actionButton{"Action"};
    RoundImageComponent albumArt;
    juce::DrawableButton albumArtPlaceholder{"Album Art Placeholder", juce::DrawableButton::ImageFitted};
    juce::Label feedLabel, lengthLabel;
    juce::DrawableButton playingButton{"Playing", juce::DrawableButton::ImageFitted};
    juce::DrawableButton streamingButton{"Streaming State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton deletedButton{"Deleted State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton pinnedButton{"Pinned State", juce::DrawableButton::ImageFitted};
    juce::DrawableButton trimmedButton{"Trimmed", juce::DrawableButton::ImageFitted};
    juce::DrawableButton playStatusButton{"Play Status", juce::DrawableButton::ImageFitted};

private:
    void showHoverState(bool over);

    List& list;
    const int minimumDragDistance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackRow)
};
} // namespace oc
