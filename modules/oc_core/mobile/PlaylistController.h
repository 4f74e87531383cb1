#pragma once

#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/general/ICore.h>
#include <oc_core/tracksources/IPersonalRadio.h>
#include <oc_core/tracksources/ITrackSource.h>

#include <kt_concurrent/listeners/Listeners.h>

namespace oc
{
class Core;

/** The mobile front end's view of what plays: follows the hub's current track source and personal radio,
    keeps a copy of the track source's playlist, follows the mixer's current stream and its play state, and
    republishes it all; the front end's transport commands pass through it to the current track source.
    Every handler runs on the hub's user-interface queue. */
class PlaylistController : public ICore::Listener,
                           public ITrackSource::Listener,
                           public IPersonalRadio::Listener,
                           public IAudioMixerListener,
                           public IAudioStream2::Listener
{
public:
    class Listener
    {
    public:
        virtual void onPlaylistControllerPlayChanged(IAudioStream2::Ptr stream, bool play) = 0;
        virtual void onPlaylistControllerCurrentTrackSourceChanged(ITrackSource::Ptr source) = 0;
        virtual void onPlaylistControllerCurrentPersonalRadioChanged(PersonalRadio::Ptr radio) = 0;
        virtual void onPlaylistControllerListChanged() = 0;
        virtual void onPlaylistControllerEntryChanged(PlaylistEntry entry) = 0;
        virtual void onPlaylistControllerNowPlayingChanged(PlaylistEntry entry) = 0;
        virtual void onPlaylistControllerNowPlayingPrepared(PlaylistEntry entry, juce::int64 inSample,
                                                            juce::int64 outSample, juce::int64 length,
                                                            long sampleRate) = 0;

    protected:
        ~Listener() = default;
    };

    PlaylistController();
    ~PlaylistController() override;

    void SetCore(Core* hub);
    void Close();

    void SetPlay(bool play);
    void Play(PlaylistEntry entry);
    void PlayNext();
    void PlayPrevious();
    void Delete(PlaylistEntry entry);
    void RemoveMedia(Media::Ptr) {}

    bool IsPlaying() const { return playing; }
    Playlist::Ptr Entries() const { return list; }
    int IndexOf(const PlaylistEntry& entry) const { return list->IndexOf(entry); }
    PlaylistEntry NowPlaying() const { return nowPlaying; }
    IAudioStream2::Ptr NowPlayingStream() const { return nowPlayingStream; }
    int NowPlayingIndex() const { return list->IndexOf(nowPlaying); }
    juce::int64 PlayPosition() const { return playPosition; }

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    void onCurrentTrackSourceChanged(ITrackSource::Ptr source) override;
    void onCurrentPersonalRadioChanged(PersonalRadio::Ptr radio) override;
    void onTrackSourcePlaylistChanged(ITrackSource::Ptr source, Playlist::Ptr playlist) override;
    void onTrackSourcePlaylistEntryChanged(ITrackSource::Ptr source, Playlist::Ptr playlist,
                                           PlaylistEntry entry) override;
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlay(IAudioStream2::Ptr stream, bool play) override;
    void OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame) override;
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 lengthInFrames, long sampleRate) override;

private:
    /** The entry of the copy whose media the stream plays, or an empty entry. */
    PlaylistEntry entryOf(const IAudioStream2::Ptr& stream) const;

    Core* core = nullptr;
    Playlist::Ptr list{new Playlist()};
    juce::int64 playPosition = 0;
    bool playing = false;
    ITrackSource::Ptr currentTrackSource;
    PersonalRadio::Ptr currentPersonalRadio;
    PlaylistEntry nowPlaying;
    IAudioStream2::Ptr nowPlayingStream;
    kt::Listeners<Listener> listeners;
    bool connected = false;
};
} // namespace oc
