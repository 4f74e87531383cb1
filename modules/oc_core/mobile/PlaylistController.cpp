/*
 * Links the mobile front end to the hub. Changes arrive as listener calls from the core, the
 * current track source, the personal radio, the mixer and the playing stream; each handler updates
 * a member and then republishes it to the front end's listeners. Commands go the other way,
 * straight to the current track source, and leave the members alone until a report comes back.
 * SetCore must run before AddListener, which takes the queue from the core, and Close undoes the
 * registrations.
 */
#include <oc_core/mobile/PlaylistController.h>

#include <oc_core/mobile/Core.h>
#include <oc_core/tracksources/MediaTrackMedia.h>

#include <oc_data/tracks/ITrackRef.h>

namespace oc
{
PlaylistController::PlaylistController() = default;

PlaylistController::~PlaylistController() = default;

void PlaylistController::SetCore(Core* hub)
{
    // The core is kept as a plain pointer and is not owned; Close still needs it, so it must
    // outlive that call.
    core = hub;
    connected = true;
    core->addListener(this, *core->uiQueue());
    core->audioService()->AddListener(this, core->uiQueue());
}

void PlaylistController::Close()
{
    // A second Close, or one without SetCore, ends here, before the core pointer is used.
    if (!connected)
        return;
    // Cleared before the registrations are removed: the change handlers test this flag, so one
    // that still runs after Close stores its new source, radio or stream but does not register
    // with it again.
    connected = false;
    core->audioService()->RemoveListener(this);
    core->removeListener(this);
    if (nowPlayingStream != nullptr)
        nowPlayingStream->removeListener(this);
    nowPlayingStream = nullptr;
    if (currentTrackSource != nullptr)
        currentTrackSource->removeListener(this);
    currentTrackSource = nullptr;
    if (currentPersonalRadio != nullptr)
        currentPersonalRadio->removePersonalRadioListener(this);
    currentPersonalRadio = nullptr;
}

void PlaylistController::SetPlay(bool play)
{
    // Without a current track source the command is dropped silently, as in the other transport
    // methods. The playing flag is not touched here; it follows when OnPlay reports the change.
    if (currentTrackSource != nullptr)
        currentTrackSource->setPlay(play);
}

void PlaylistController::Play(PlaylistEntry entry)
{
    if (currentTrackSource != nullptr)
        currentTrackSource->play(entry);
}

void PlaylistController::PlayNext()
{
    if (currentTrackSource != nullptr)
        currentTrackSource->playNext();
}

void PlaylistController::PlayPrevious()
{
    if (currentTrackSource != nullptr)
        currentTrackSource->playPrevious();
}

void PlaylistController::Delete(PlaylistEntry entry)
{
    // The local copy of the list keeps the entry until the track source reports its changed
    // playlist.
    if (currentTrackSource != nullptr)
        currentTrackSource->remove(entry);
}

void PlaylistController::AddListener(Listener* listener)
{
    // A newcomer is brought up to date by queueing the present state to it alone, so it needs no
    // separate query at start and the other listeners get no repeated calls.
    listeners.add(listener, *core->uiQueue());
    listeners.queue1(listener, &Listener::onPlaylistControllerCurrentTrackSourceChanged, currentTrackSource);
    listeners.queue1(listener, &Listener::onPlaylistControllerCurrentPersonalRadioChanged,
                     currentPersonalRadio);
    listeners.queue1(listener, &Listener::onPlaylistControllerListChanged);
    listeners.queue1(listener, &Listener::onPlaylistControllerNowPlayingChanged, nowPlaying);
    listeners.queue1(listener, &Listener::onPlaylistControllerPlayChanged, nowPlayingStream, playing);
}

void PlaylistController::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void PlaylistController::onCurrentTrackSourceChanged(ITrackSource::Ptr source)
{
    // Leaving the old source comes first, so being handed the same source again still ends with
    // one registration. The copied list stays as it is until a source reports a playlist.
    if (currentTrackSource != nullptr)
        currentTrackSource->removeListener(this);
    currentTrackSource = source;
    if (currentTrackSource != nullptr && connected)
        currentTrackSource->addListener(this, *core->uiQueue());
    listeners.call(&Listener::onPlaylistControllerCurrentTrackSourceChanged, currentTrackSource);
}

void PlaylistController::onCurrentPersonalRadioChanged(PersonalRadio::Ptr radio)
{
    if (currentPersonalRadio != nullptr)
        currentPersonalRadio->removePersonalRadioListener(this);
    currentPersonalRadio = radio;
    if (currentPersonalRadio != nullptr && connected)
        currentPersonalRadio->addPersonalRadioListener(this, *core->uiQueue());
    listeners.call(&Listener::onPlaylistControllerCurrentPersonalRadioChanged, currentPersonalRadio);
}

void PlaylistController::onTrackSourcePlaylistChanged(ITrackSource::Ptr, Playlist::Ptr playlist)
{
    // The copy is replaced by a fresh clone, not edited in place, so a list fetched earlier
    // through Entries() does not change under its holder.
    list = playlist->Clone();
    listeners.call(&Listener::onPlaylistControllerListChanged);
}

void PlaylistController::onTrackSourcePlaylistEntryChanged(ITrackSource::Ptr, Playlist::Ptr playlist,
                                                           PlaylistEntry entry)
{
    // The whole list is cloned even for one changed entry; the entry is passed along so that
    // listeners can update a single row.
    list = playlist->Clone();
    listeners.call(&Listener::onPlaylistControllerEntryChanged, entry);
}

PlaylistEntry PlaylistController::entryOf(const IAudioStream2::Ptr& stream) const
{
    // Each stage may yield null: no stream, a stream without a reference, or a track medium of
    // another type, for which the cast fails. All of them end in the empty entry.
    auto ref = stream != nullptr ? stream->getITrackRef() : nullptr;
    auto medium = ref != nullptr ? dynamic_cast<MediaTrackMedia*>(ref->getITrackMedia().get()) : nullptr;
    if (medium == nullptr || medium->media() == nullptr)
        return {};
    // The track reference names the entry it was made for; an entry of the same media stands in for one
    // the list no longer has.
    const auto& media = medium->media();
    // The exact match runs over the whole list first, so that with the same media listed twice the
    // right copy wins. With reference ID 7 and entries 5 and 7 of one media, 7 is returned,
    // although a media match would stop at 5. ID 0 counts as unset.
    for (const auto& entry : list->Entries())
        if (ref->getTrackRefID() != 0 && entry.PlaylistEntryID() == ref->getTrackRefID())
            return entry;
    // Media match if they are the same object or share a non-zero MediaID; two different media
    // that both have ID 0 are not taken for the same one.
    for (const auto& entry : list->Entries())
        if (entry.EntryMedia() == media || (media->MediaID() != 0 && entry.MediaID() == media->MediaID()))
            return entry;
    return {};
}

void PlaylistController::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    // The old stream is left before the member is overwritten, since afterwards nothing here could
    // reach it to unregister.
    if (nowPlayingStream != nullptr)
        nowPlayingStream->removeListener(this);
    nowPlayingStream = stream;
    // Position and entry belong to the old stream. The entry stays empty, and is published so,
    // until OnPrepared looks up the new one.
    playPosition = 0;
    nowPlaying = PlaylistEntry();
    if (nowPlayingStream != nullptr && connected)
        nowPlayingStream->addListener(this, core->uiQueue());
    // A null media empties the slideshow and, having no artist, requests no pictures.
    if (connected)
        core->slideshowService().ShowSlideshow(nullptr);
    listeners.call(&Listener::onPlaylistControllerNowPlayingChanged, nowPlaying);
}

void PlaylistController::OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                                    juce::int64 lengthInFrames, long sampleRate)
{
    // A report from a stream that has since been replaced must not overwrite the current entry.
    if (stream != nowPlayingStream)
        return;
    // Looked up before both calls, so that listeners learn of the new entry first and then get its
    // sample range.
    nowPlaying = entryOf(stream);
    listeners.call(&Listener::onPlaylistControllerNowPlayingChanged, nowPlaying);
    listeners.call(&Listener::onPlaylistControllerNowPlayingPrepared, nowPlaying, inSample, outSample,
                   lengthInFrames, sampleRate);
}

void PlaylistController::OnPlay(IAudioStream2::Ptr stream, bool play)
{
    // Remembered so that AddListener can tell later subscribers the play state.
    playing = play;
    listeners.call(&Listener::onPlaylistControllerPlayChanged, stream, play);
}

void PlaylistController::OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame)
{
    // The position is only stored, without a listener call; the front end reads it through
    // PlayPosition().
    if (stream == nowPlayingStream)
        playPosition = frame;
}
} // namespace oc
