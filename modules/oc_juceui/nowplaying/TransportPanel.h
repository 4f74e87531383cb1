#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/nowplaying/CurrentTrackComponent.h>
#include <oc_juceui/nowplaying/SeekBar.h>
#include <oc_juceui/nowplaying/VolumeComponent.h>

#include <oc_engine/public/ILibrary.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace oc
{
class CoreView;
class OVIcons;

/** The top block of the now-playing column: the playing track, the seek bar, the transport buttons and
    the volume row. It owns the transport commands and is the command manager's first target; it follows
    the mixer (current stream, play state) and the library (updates of the playing track, activation of a
    source, live or recorded). Owners call onCoreLibraryLoaded when a library arrives and aboutToClose
    before destroying it. [[ message_thread ]]
*/
class TransportPanel : public juce::Component,
                       public juce::ApplicationCommandTarget,
                       public juce::Button::Listener,
                       public ILibrary::Listener,
                       public IAudioMixerListener
{
public:
    using CurrentTrackComponent = oc::CurrentTrackComponent;

    explicit TransportPanel(CoreView& coreView);
    ~TransportPanel() override;

    //==============================================================================================
    // Hooks to the panels built elsewhere; each does nothing until set.
    /** The now-playing list: shown only for recorded sources, scrolled by the show-current-track
        command. */
    void setNowPlayingList(juce::Component* list, std::function<void(ITrackRef::Ptr)> showEntry);
    /** Opens the track action popup for the tracks, starting on the node (null for its own first page),
        pointing at the screen area. */
    std::function<void(std::vector<ITrackRef::Ptr>, IOVNode::Ptr, juce::Rectangle<int>)>
        onTrackActionRequested;
    /** Opens the track-info editor for the tracks. */
    std::function<void(ILibrary::Ptr, std::vector<ITrackRef::Ptr>, juce::Colour)> onTrackInfoEditRequested;
    /** Where commands this panel does not know go next (the top bar's target). */
    void setNextCommandTarget(juce::ApplicationCommandTarget* target) { nextTarget = target; }

    //==============================================================================================
    void onCoreLibraryLoaded(ILibrary::Ptr library);
    void onOptionsChanged();
    void aboutToClose();

    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nextTarget; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    void buttonClicked(juce::Button*) override;

    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryTrackUpdated(ITrack::Ptr track) override;
    void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) override;
    void onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album) override;

    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayChanged(bool playing) override;

    void updatePlayShape(bool playing);
    void updateAlbumArt(const juce::Image& image);
    void updateView(ITrack::Ptr track, ITrackMedia::Ptr media);

    //==============================================================================================
    AnimatedButton& getPlayPauseButton() { return playPauseButton; }
    AnimatedButton& getPreviousButton() { return previousButton; }
    AnimatedButton& getNextButton() { return nextButton; }
    AnimatedButton& getAddToPlaylistButton() { return addToPlaylistButton; }
    AnimatedButton& getTrackActionButton() { return trackActionButton; }
    AnimatedButton& getStopButton() { return stopButton; }
    VolumeComponent& getVolume() { return volume; }
    SeekBar& getSeekBar() { return seekBar; }
    CurrentTrackComponent& getCurrentTrack() { return currentTrack; }
    bool isPlaying() const { return playing; }
    bool isLive() const { return live; }

private:
    std::vector<ITrackRef::Ptr> currentTracks() const;
    using IconFactory = std::unique_ptr<juce::Drawable> (OVIcons::*)(juce::Colour) const;
    void setImages(AnimatedButton& button, IconFactory icon);

    CoreView& coreView;
    juce::Component* nowPlayingList = nullptr;
    std::function<void(ITrackRef::Ptr)> showEntry;
    IAudioStream2::Ptr currentStream;
    AnimatedButton playPauseButton{"Play / Pause"};
    AnimatedButton previousButton{"Previous"};
    AnimatedButton nextButton{"Next"};
    AnimatedButton addToPlaylistButton{"Add to playlist"};
    AnimatedButton trackActionButton{"Track Action Menu"};
    AnimatedButton stopButton{"Stop"};
    bool playing = false;
    bool live = false;
    VolumeComponent volume;
    SeekBar seekBar;
    CurrentTrackComponent currentTrack;
    ILibrary::Ptr library;
    juce::Image albumImage;
    IAudioMixer::Ptr mixer;
    bool listeningToMixer = false;
    juce::ApplicationCommandTarget* nextTarget = nullptr;
};
} // namespace oc
