/*
 * Fits the listener interfaces of the mobile services to a front-end object that is called by
 * message name. Data takes one path: the event's arguments are moved into send(), which keeps a
 * copy of each, turns it into a plain value or an address, and returns once the delegate's
 * perform() has. The bridges inherit their constructor from DelegateBridge and keep only a plain
 * pointer, so the delegate must outlive them. The mixer and stream messages are optional; a
 * delegate has to answer all the others. Some bridges are reference-counted, the rest need an
 * owner.
 */
#pragma once

#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/general/FeedsProvider.h>
#include <oc_core/general/ICore.h>
#include <oc_core/mobile/ArtistImageProvider.h>
#include <oc_core/mobile/DelegateBridge.h>
#include <oc_core/mobile/DropboxListenerBridge.h>
#include <oc_core/mobile/PlaylistController.h>
#include <oc_core/mobile/SlideshowController.h>
#include <oc_core/tracksources/IPersonalRadio.h>
#include <oc_core/webservices/soundcloud/SoundCloudProvider.h>

#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>

// The listener adapters of the mobile layer's services: each turns every event of one listener interface
// into a message to a front-end delegate, on the thread that delivers the event.

namespace oc
{
// Narrows the provider's events: the photo goes out without its media, and the finished message
// carries just a row id. The two shorter overloads do the sending. A null image does not arrive as
// a null argument: the delegate gets the address of an empty pointer.
class ArtistImageListenerBridge : public ArtistImageProvider::Listener, public DelegateBridge
{
public:
    using DelegateBridge::DelegateBridge;
    void OnArtistImage(Media::Ptr, ArtistImage::Ptr image) override { OnArtistImage(std::move(image)); }
    /** The media's row id goes with the message. */
    void OnArtistImageLoadFinished(Media::Ptr media) override
    {
        // No media sends id 0, so the delegate still gets its finished message; a media with row
        // id 42 sends 42. The number itself travels, not an address.
        OnArtistImageLoadFinished(media != nullptr ? media->MediaID() : juce::int64(0));
    }
    void OnArtistImage(ArtistImage::Ptr image) { send("onArtistImage:", false, std::move(image)); }
    void OnArtistImageLoadFinished(juce::int64 id) { send("onArtistImageLoadFinished:", false, id); }
};

// Each colon in a message name stands for one argument, in order: the search result has four, for
// lookup, type, title and entries. The type arrives as an integer, the others as addresses. The
// copied entries are gone when the message returns, so a delegate that shows them later must copy
// them first.
class FeedsProviderListenerBridge : public FeedsProvider::Listener,
                                    public juce::ReferenceCountedObject,
                                    public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedsProviderListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~FeedsProviderListenerBridge() override = default;
    void OnFeedListSearchFinished(FeedEntryLookup::Ptr lookup, FeedSearchType::ESearchType type,
                                  juce::String title, FeedsProvider::Entries entries) override
    {
        send("onFeedListSearchFinished:feedListType:listTitle:radios:", false, std::move(lookup), type,
             std::move(title), std::move(entries));
    }
    void OnFeedListSearchError(FeedEntryLookup::Ptr lookup, juce::String message) override
    {
        send("onFeedListSearchError:error:", false, std::move(lookup), std::move(message));
    }
    void OnFeedListChanged() override { send("onFeedListChanged", false); }
    void OnFeedListUpdated(FeedsProvider::Entries entries) override
    {
        send("onFeedListUpdated:", false, std::move(entries));
    }
};

// All its messages are optional, so a delegate may answer just those it wants;
// respondsToSelector() is asked anew for each event. Once a Ptr holds the bridge it must have been
// made with new, since the last Ptr to go deletes it.
class MixerListenerBridge : public IAudioMixerListener,
                            public juce::ReferenceCountedObject,
                            public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MixerListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~MixerListenerBridge() override = default;
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override
    {
        send("onCurrentStreamChanged:", true, std::move(stream));
    }
    void OnPlayChanged(bool play) override { send("onPlayChanged:", true, play); }
    void OnAudioMixerInterruptionStateChanged(bool interrupted) override
    {
        send("onAudioMixerInterruptionStateChanged:", true, interrupted);
    }
    /** The mixer's volume event reaches the delegate (the mute flag has no place in its message). */
    void OnVolumeChanged(float volume, bool) override { OnVolumeChanged(volume); }
    // Does the actual sending for the event above. The float is widened, so 0.5f reaches the
    // delegate as the double 0.5.
    void OnVolumeChanged(float volume) { send("onVolumeChanged:", true, volume); }
    void OnAudioMixerDeviceError(juce::String message) override
    {
        send("onAudioMixerDeviceError:", true, std::move(message));
    }
};

// Both flags stay bool arguments, since pass() tests for bool before the other integral types.
// Wi-Fi up without a mobile link arrives as true, false, in that order.
class NetworkReachabilityListenerBridge : public INetworkReachabilityProvider::NetworkListener,
                                          public DelegateBridge
{
public:
    using DelegateBridge::DelegateBridge;
    void OnNetworkStatusChanged(bool wifi, bool wwan) override
    {
        send("onNetworkStatusChanged:andWWANStatus:", false, wifi, wwan);
    }
};

// Its message names begin with onPlaylistController, so one delegate can serve this bridge and the
// hub's without mixing up their messages. A PlaylistEntry goes as the address of send()'s copy,
// valid until the message returns.
class PlaylistControllerListenerBridge : public PlaylistController::Listener,
                                         public juce::ReferenceCountedObject,
                                         public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PlaylistControllerListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~PlaylistControllerListenerBridge() override = default;
    void onPlaylistControllerPlayChanged(IAudioStream2::Ptr stream, bool play) override
    {
        send("onPlaylistControllerPlayChanged:play:", false, std::move(stream), play);
    }
    void onPlaylistControllerCurrentTrackSourceChanged(ITrackSource::Ptr source) override
    {
        send("onPlaylistControllerCurrentTrackSourceChanged:", false, std::move(source));
    }
    void onPlaylistControllerCurrentPersonalRadioChanged(PersonalRadio::Ptr radio) override
    {
        send("onPlaylistControllerCurrentPersonalRadioChanged:", false, std::move(radio));
    }
    void onPlaylistControllerListChanged() override { send("onPlaylistControllerListChanged", false); }
    void onPlaylistControllerEntryChanged(PlaylistEntry entry) override
    {
        send("onPlaylistControllerEntryChanged:", false, std::move(entry));
    }
    void onPlaylistControllerNowPlayingChanged(PlaylistEntry entry) override
    {
        send("onPlaylistControllerNowPlayingChanged:", false, std::move(entry));
    }
    void onPlaylistControllerNowPlayingPrepared(PlaylistEntry entry, juce::int64 inSample,
                                                juce::int64 outSample, juce::int64 length,
                                                long sampleRate) override
    {
        // The entry comes first, as an address; the four numbers follow as 64-bit integers. With
        // inSample 0, outSample 441000, length 441000 and sampleRate 44100, the delegate reads 0,
        // 441000, 441000, 44100 after the entry.
        send("onPlaylistControllerNowPlayingPrepared:inSample:outSample:length:sampleRate:", false,
             std::move(entry), inSample, outSample, length, sampleRate);
    }
};

// Its messages are optional, and send() asks the delegate before it builds the copies, so an
// unanswered OnPlayPos goes no further than that question. The stream comes with each message, so
// one delegate can follow several.
class AudioStreamListenerBridge : public IAudioStream2::Listener, public DelegateBridge
{
public:
    using DelegateBridge::DelegateBridge;
    void OnPlay(IAudioStream2::Ptr stream, bool playing) override
    {
        send("onPlay:isPlaying:", true, std::move(stream), playing);
    }
    void OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame) override
    {
        send("onPlayPos:withPlayPos:", true, std::move(stream), frame);
    }
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 length, long sampleRate) override
    {
        send("onPrepared:withInSample:outSample:andLength:andSampleRate:", true, std::move(stream), inSample,
             outSample, length, sampleRate);
    }
    void OnEnvelopesPrepared(IAudioStream2::Ptr stream, IEnvelopeIndex::Ptr index) override
    {
        send("onEnvelopesPrepared:withEnvelopes:", true, std::move(stream), std::move(index));
    }
};

// Every message names the media first, so a delegate can tell which track it is about. The mode
// and the index arrive as 64-bit integers, the image as the address of a pointer copy.
class SlideshowControllerListenerBridge : public SlideshowController::Listener, public DelegateBridge
{
public:
    using DelegateBridge::DelegateBridge;
    void OnSlideshowChanged(Media::Ptr media) override
    {
        send("onSlideshowChanged:", false, std::move(media));
    }
    void OnSlideshowModeChanged(Media::Ptr media, SlideshowMode::eSlideshowMode mode) override
    {
        send("onSlideshowModeChanged:withMode:", false, std::move(media), mode);
    }
    void OnCurrentImageIndexChanged(Media::Ptr media, int index) override
    {
        send("onCurrentImageIndexChanged:withIndex:", false, std::move(media), index);
    }
    void OnNewImage(Media::Ptr media, ArtistImage::Ptr image) override
    {
        send("onNewImage:withImage:", false, std::move(media), std::move(image));
    }
    void OnImageLoadFinished(Media::Ptr media) override
    {
        send("onImageLoadFinished:", false, std::move(media));
    }
};

// Works as the Dropbox bridge does: the url and the error text go as addresses of juce::String
// copies, the other two events without arguments.
class SoundCloudListenerBridge : public ISoundCloudProvider::Listener, public DelegateBridge
{
public:
    using DelegateBridge::DelegateBridge;
    void OnSoundCloudNeedsAuthorize(juce::String url) override
    {
        send("onSoundCloudNeedsAuthorize:", false, std::move(url));
    }
    void OnSoundCloudAuthorizeFinished() override { send("onSoundCloudAuthorizeFinished", false); }
    void OnSoundCloudBadToken() override { send("onSoundCloudBadToken", false); }
    void OnSoundCloudError(juce::String message) override
    {
        send("onSoundCloudError:", false, std::move(message));
    }
};

// Core queues both events on each switch and once for a new listener, the source first. With a
// playlist current, or nothing, the second message still comes, holding the address of an empty
// pointer.
class CoreListenerBridge : public ICore::Listener, public juce::ReferenceCountedObject, public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CoreListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~CoreListenerBridge() override = default;
    void onCurrentTrackSourceChanged(ITrackSource::Ptr source) override
    {
        send("onCurrentTrackSourceChanged:", false, std::move(source));
    }
    void onCurrentPersonalRadioChanged(PersonalRadio::Ptr radio) override
    {
        send("onCurrentPersonalRadioChanged:", false, std::move(radio));
    }
};

// The sources arrive as the address of a copied vector of pointers: a delegate that keeps the list
// must copy the vector, whose pointers then keep the sources alive.
class PersonalRadioListenerBridge : public IPersonalRadio::Listener,
                                    public juce::ReferenceCountedObject,
                                    public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PersonalRadioListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~PersonalRadioListenerBridge() override = default;
    void onPersonalRadioSourcesChanged(ITrackSource::Ptr radio,
                                       std::vector<IRadioSource::Ptr> sources) override
    {
        send("onPersonalRadioSourcesChanged:sources:", false, std::move(radio), std::move(sources));
    }
    void onPersonalRadioStateChanged(ITrackSource::Ptr radio, IPersonalRadio::State state) override
    {
        send("onPersonalRadioStateChanged:newState:", false, std::move(radio), state);
    }
};

class TrackSourceListenerBridge : public ITrackSource::Listener,
                                  public juce::ReferenceCountedObject,
                                  public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackSourceListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~TrackSourceListenerBridge() override = default;
    void onTrackSourceStarted(ITrackSource::Ptr source) override
    {
        send("onTrackSourceStarted:", false, std::move(source));
    }
    void onTrackSourcePlaylistChanged(ITrackSource::Ptr source, Playlist::Ptr playlist) override
    {
        send("onTrackSourcePlaylistChanged:playlist:", false, std::move(source), std::move(playlist));
    }
    void onTrackSourcePlaylistEntryChanged(ITrackSource::Ptr source, Playlist::Ptr playlist,
                                           PlaylistEntry entry) override
    {
        send("onTrackSourcePlaylistEntryChanged:playlist:entry:", false, std::move(source),
             std::move(playlist), std::move(entry));
    }
    // Both streams are sent as addresses of separate pointer copies. An empty one still arrives as
    // a valid address, so the delegate must test the pointer found there, not the argument.
    void onTrackSourceNextStreamChanged(ITrackSource::Ptr source, IAudioStream2::Ptr current,
                                        IAudioStream2::Ptr next) override
    {
        send("onTrackSourceNextStreamChanged:current:next:", false, std::move(source), std::move(current),
             std::move(next));
    }
};

// Its single message carries a bool by value, so the delegate has no copy to take before it
// returns.
class IEnvironmentTrackerListenerBridge : public IEnvironmentTracker::Listener,
                                          public juce::ReferenceCountedObject,
                                          public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IEnvironmentTrackerListenerBridge>;
    using DelegateBridge::DelegateBridge;
    ~IEnvironmentTrackerListenerBridge() override = default;
    void onForegroundStatusChanged(bool foreground) override
    {
        send("onForegroundStatusChanged:", false, foreground);
    }
};
} // namespace oc
