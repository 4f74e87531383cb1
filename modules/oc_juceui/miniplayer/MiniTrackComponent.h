#pragma once

#include <oc_juceui/controls/OpaqueGroupComponent.h>

#include <oc_engine/core/IOVCore.h>
#include <oc_engine/public/ILibrary.h>
#include <oc_engine/views/TrackView.h>

#include <oc_core/audio/IAudioMixerListener.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** The playing track in small: album art (or a placeholder picture, or the drawn logo), title, artist and
    the station it was recorded from. It follows the mixer and the library by itself; owners call
    aboutToClose before destroying it. [[ message_thread ]] */
class MiniTrackComponent : public juce::Component,
                           public IOVCore::Listener,
                           public ILibrary::Listener,
                           public IAudioMixerListener
{
public:
    explicit MiniTrackComponent(CoreView& coreView);
    ~MiniTrackComponent() override;

    void selectTrackView(TrackView::Ptr view) { trackView = std::move(view); }
    void aboutToClose();
    void updateView();

    void resized() override;

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
    void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) override;
    void onLibraryTrackUpdated(ITrack::Ptr track) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;

    RoundImageComponent& getAlbumArt() { return albumArt; }
    juce::DrawableButton& getAlbumArtPlaceholder() { return albumArtPlaceholder; }
    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Label& getArtistLabel() { return artistLabel; }
    juce::Label& getFeedLabel() { return feedLabel; }
    /** How often the view was filled again (updates of other tracks or recordings must not count). */
    int getUpdateCount() const { return updates; }

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    TrackView::Ptr trackView;
    IAudioStream2::Ptr currentStream;
    RoundImageComponent albumArt;
    juce::DrawableButton albumArtPlaceholder{"Album Art Placeholder", juce::DrawableButton::ImageFitted};
    juce::Label titleLabel, artistLabel, feedLabel;
    IAudioMixer* mixer = nullptr;
    bool listeningToCore = false;
    bool listeningToMixer = false;
    int updates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MiniTrackComponent)
};
} // namespace oc
