#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>

#include <oc_core/audio/IAudioStream2.h>

#include <kt_gui/mouse/DragAndDropData.h>
#include <kt_gui/mouse/MouseEnterGroup.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** The 90-pixel header of the transport panel: album art or the logo placeholder, the title, artist and
    station of the playing track, and an action button shown while the mouse is over it. The playing track
    can be dragged out as a track reference; track references dropped on it start playing. The transport
    panel fills its texts and images and handles its buttons' clicks. [[ message_thread ]]
*/
class CurrentTrackComponent : public juce::Component,
                              public kt::MouseEnterGroup,
                              public kt::DragAndDropData::Target
{
public:
    explicit CurrentTrackComponent(CoreView& coreView);

    void setCurrentStream(IAudioStream2::Ptr stream) { currentStream = stream; }
    IAudioStream2::Ptr getCurrentStream() const { return currentStream; }
    void setHasTrack(bool has) { hasTrack = has; }
    bool getHasTrack() const { return hasTrack; }
    /** True for a recorded track; for a live one only once its medium has finished writing. */
    void setDragAllowed(bool allowed) { dragAllowed = allowed; }
    bool isDragAllowed() const { return dragAllowed; }

    RoundImageComponent& getAlbumArt() { return albumArt; }
    juce::DrawableButton& getPlaceholder() { return placeholder; }
    LabelButton& getTitleButton() { return titleButton; }
    juce::Label& getArtistLabel() { return artistLabel; }
    juce::Label& getStationLabel() { return stationLabel; }
    AnimatedButton& getActionButton() { return actionButton; }

    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void onMouseEnterGroup(const juce::MouseEvent&) override;
    void onMouseExitGroup(const juce::MouseEvent&) override;

    using kt::DragAndDropData::Target::isInterestedInDragSource;
    using kt::DragAndDropData::Target::itemDropped;
    bool isInterestedInDragSource(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDropped(const kt::DragAndDropData&, const SourceDetails&) override;

private:
    CoreView& coreView;
    bool dragAllowed = false;
    RoundImageComponent albumArt;
    juce::DrawableButton placeholder{"Album Art Placeholder", juce::DrawableButton::ImageFitted};
    LabelButton titleButton{"Title", {}};
    juce::Label artistLabel, stationLabel;
    AnimatedButton actionButton{"Action"};
    IAudioStream2::Ptr currentStream;
    bool dragStarted = false;
    bool hasTrack = false;
};
} // namespace oc
