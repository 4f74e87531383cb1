/*
 * Joins the desktop's media keys to the transport in both directions. Key presses arrive from the
 * handler, are filtered and go to the command manager as ordinary commands; core, library and
 * mixer callbacks flow the other way and are republished to the handler as track, status and
 * volume. The current stream and the playing flag, both set by mixer callbacks, decide what is
 * published and whether a one-way key acts. No listener is registered until the handler has
 * started, and aboutToClose undoes the registrations.
 */
#include <oc_juceui/general/MediaKeyCommands.h>

#include <oc_juceui/general/AppCommands.h>

#include <oc_engine/core/CoreView.h>

#include <oc_data/radio/Radio.h>

namespace oc
{
MediaKeyCommands::MediaKeyCommands(CoreView& view) : coreView(view)
{
}

MediaKeyCommands::~MediaKeyCommands()
{
    aboutToClose();
}

bool MediaKeyCommands::start()
{
    // A repeated call must not register the listeners twice, so it only reports the handler's
    // state.
    if (listening)
        return handler.isStarted();
    // The handler goes first: if it fails, no listener has been added and there is nothing to
    // undo.
    if (!handler.start())
        return false;
    listening = true;
    handler.addListener(this);
    // Both answer a new listener with their current state, so the desktop learns it at once.
    coreView.getCore().addListener(this, coreView);
    if (auto* mixer = coreView.getCore().getIMixer())
        mixer->AddListener(this, &coreView);
    return true;
}

void MediaKeyCommands::aboutToClose()
{
    handler.stop();
    if (!listening)
        return;
    // Cleared before the listeners go, so the destructor's call after an explicit aboutToClose
    // ends at the check above.
    listening = false;
    handler.removeListener(this);
    coreView.getCore().removeListener(this);
    if (auto* mixer = coreView.getCore().getIMixer())
        mixer->RemoveListener(this);
    if (library != nullptr)
        library->removeListener(this);
    library = nullptr;
    coreView.flush();
}

void MediaKeyCommands::invoke(juce::CommandID command)
{
    // Without a command manager the press is dropped; false runs the command before invokeDirectly
    // returns.
    if (auto* commands = coreView.getCommandManager())
        commands->invokeDirectly(command, false);
}

void MediaKeyCommands::mediaKeyPressed(MultimediaKeyHandler::KeyType key, bool isDown, bool isRepeat)
{
    if (!isDown || isRepeat)
        return;
    switch (key)
    {
        case MultimediaKeyHandler::play: invoke(AppCommands::playPause); break;
        case MultimediaKeyHandler::playOnly:
            // The command is a toggle, so a play request during playback would pause it; the flag
            // makes it one-way.
            if (!playing)
                invoke(AppCommands::playPause);
            break;
        case MultimediaKeyHandler::pauseOnly:
            if (playing)
                invoke(AppCommands::playPause);
            break;
        case MultimediaKeyHandler::stopPlayback: invoke(AppCommands::stop); break;
        case MultimediaKeyHandler::next: invoke(AppCommands::next); break;
        case MultimediaKeyHandler::previous: invoke(AppCommands::previous); break;
        case MultimediaKeyHandler::fastForward:
        case MultimediaKeyHandler::rewind: break; // no command of their own
    }
}

void MediaKeyCommands::mediaPlayerRaiseRequested()
{
    invoke(AppCommands::showWindow);
}

//==================================================================================================
void MediaKeyCommands::onCoreLibraryLoaded(ILibrary::Ptr loaded)
{
    // The same library announced again keeps its one registration.
    if (loaded == library)
        return;
    if (library != nullptr)
        library->removeListener(this);
    library = loaded;
    if (library != nullptr)
        library->addListener(this, coreView);
}

void MediaKeyCommands::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source, TrackList::Ptr,
                                                     bool, IAudioSource::Ptr, bool isLive, bool)
{
    // Live sources have no list to step through (the transport panel hides next and previous for them).
    handler.setCanGoNextAndPrevious(source != nullptr && !isLive);
}

void MediaKeyCommands::onLibraryTrackUpdated(ITrack::Ptr track)
{
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    if (ref != nullptr && track != nullptr && ref->getITrack() == track)
        publishTrack();
}

void MediaKeyCommands::onLibraryTrackMediaUpdated(ITrackMedia::Ptr media)
{
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    if (ref != nullptr && media != nullptr && ref->getITrackMedia() == media)
        publishTrack();
}

void MediaKeyCommands::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    // Stored before publishing, because both publish methods read it.
    currentStream = stream;
    publishTrack();
    publishStatus();
}

void MediaKeyCommands::OnPlayChanged(bool play)
{
    playing = play;
    publishStatus();
}

void MediaKeyCommands::OnVolumeChanged(float volume, bool mute)
{
    handler.setVolume(mute ? 0.0 : (double) volume);
}

void MediaKeyCommands::publishStatus()
{
    using Status = MultimediaKeyHandler::PlaybackStatus;
    // A missing stream wins over the flag: even with playing still true the status is stopped.
    handler.setPlaybackStatus(currentStream == nullptr ? Status::stopped
                              : playing                ? Status::playing
                                                       : Status::paused);
}

void MediaKeyCommands::publishTrack()
{
    // Left untouched when there is no track, so its empty id tells the handler just that.
    MultimediaKeyHandler::Track shown;
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    auto track = ref != nullptr ? ref->getITrack() : nullptr;
    if (track != nullptr)
    {
        // Both ids count, so one track reached through another reference gets a new id: track 12
        // with reference 34 gives 12_34.
        shown.id = juce::String(track->getTrackID()) + "_" + juce::String(ref->getTrackRefID());
        shown.title = track->getTitle();
        if (auto artist = track->getArtist())
            shown.artist = artist->Name();
        if (auto album = track->getAlbum())
        {
            shown.album = album->getName();
            shown.artFile = album->getNowPlayingImagePath();
        }
        auto media = ref->getITrackMedia();
        // A recording still being written has no length yet.
        if (media != nullptr && media->getWritingHasFinished())
            shown.lengthSeconds = media->getLengthInSeconds();
        // With no album, or one without a name, the feed's name stands in.
        if (shown.album.isEmpty() && media != nullptr)
            if (auto feed = media->getFeed())
                shown.album = feed->getName();
    }
    handler.setTrack(shown);
}
} // namespace oc
