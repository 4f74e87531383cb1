#pragma once

#include <oc_juceui/general/MultimediaKeyHandler.h>

#include <oc_engine/core/IOVCore.h>
#include <oc_engine/public/ILibrary.h>

#include <oc_core/audio/IAudioMixerListener.h>

namespace oc
{
class CoreView;

/** The media keys as the program's commands: a key press runs the transport's command through the command
    manager, as the Controls menu does; and the handler is kept told what the desktop shows (playing or
    paused, the playing track, the volume, whether next and previous apply). Start it once the window is
    up; call aboutToClose before the core goes. [[ message_thread ]] */
class MediaKeyCommands : public MultimediaKeyHandler::Listener,
                         public IOVCore::Listener,
                         public ILibrary::Listener,
                         public IAudioMixerListener
{
public:
    explicit MediaKeyCommands(CoreView& coreView);
    ~MediaKeyCommands() override;

    /** Offers the player on the session bus; false (and nothing follows) without a session bus. */
    bool start();
    void aboutToClose();

    MultimediaKeyHandler& getHandler() { return handler; }

    void mediaKeyPressed(MultimediaKeyHandler::KeyType key, bool isDown, bool isRepeat) override;
    void mediaPlayerRaiseRequested() override;

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryTrackUpdated(ITrack::Ptr track) override;
    void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) override;

    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayChanged(bool play) override;
    void OnVolumeChanged(float volume, bool mute) override;

private:
    void invoke(juce::CommandID command);
    void publishStatus();
    void publishTrack();

    CoreView& coreView;
    MultimediaKeyHandler handler;
    ILibrary::Ptr library;
    IAudioStream2::Ptr currentStream;
    bool playing = false, listening = false;
};
} // namespace oc
