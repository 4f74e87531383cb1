#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/nowplaying/SeekBar.h>
#include <oc_juceui/nowplaying/VolumeComponent.h>

#include <oc_engine/core/IOVCore.h>
#include <oc_engine/public/ILibrary.h>
#include <oc_engine/views/TrackView.h>

#include <oc_core/audio/IAudioMixerListener.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;
class OVIcons;

/** The mini player's play controls: seek bar, search, previous, play/pause, next, stop, show-current and
    the volume row; for a live source only play/pause, stop and volume in one row. The playback buttons
    trigger the transport commands, so the main window's handlers do the work. Owners call aboutToClose
    before destroying it. [[ message_thread ]]
*/
class MiniTransportComponent : public juce::Component,
                               public juce::Button::Listener,
                               public IOVCore::Listener,
                               public ILibrary::Listener,
                               public IAudioMixerListener
{
public:
    explicit MiniTransportComponent(CoreView& coreView);
    ~MiniTransportComponent() override;

    void selectTrackView(TrackView::Ptr view) { trackView = std::move(view); }
    /** Leaves library, mixer and core, and closes the seek bar and the volume row. */
    void aboutToClose();
    void updatePlayShape(bool playing);
    /** The visibility rule and the layout; the arguments name what caused the call. */
    void updateView(ITrack::Ptr track, ITrackMedia::Ptr media);

    void resized() override;
    void buttonClicked(juce::Button*) override;

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
    void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) override;
    void onLibraryTrackUpdated(ITrack::Ptr track) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayChanged(bool playing) override;

    AnimatedButton& getPlayPauseButton() { return playPauseButton; }
    AnimatedButton& getPreviousButton() { return previousButton; }
    AnimatedButton& getNextButton() { return nextButton; }
    AnimatedButton& getStopButton() { return stopButton; }
    AnimatedButton& getSyncButton() { return syncButton; }
    AnimatedButton searchButton{"Search Button"};
    VolumeComponent& getVolume() { return volume; }
    SeekBar& getSeekBar() { return seekBar; }
    bool isLive() const { return live; }
    /** How often the view was re-evaluated (updates of other tracks or recordings must not count). */
    int getUpdateCount() const { return updates; }

private:
    using IconFactory = std::unique_ptr<juce::Drawable> (OVIcons::*)(juce::Colour) const;
    void setImages(AnimatedButton& button, IconFactory icon);

    CoreView& coreView;
    TrackView::Ptr trackView;
    AnimatedButton playPauseButton{"Play / Pause"};
    AnimatedButton previousButton{"Previous"};
    AnimatedButton nextButton{"Next"};
    AnimatedButton stopButton{"Stop"};
    VolumeComponent volume;
    AnimatedButton syncButton{"Sync Playlist"};
    SeekBar seekBar;
    bool live = false;
    ILibrary::Ptr library;
    IAudioStream2::Ptr currentStream;
    IAudioMixer* mixer = nullptr;
    bool listeningToCore = false;
    bool listeningToMixer = false;
    int updates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MiniTransportComponent)
};
} // namespace oc
