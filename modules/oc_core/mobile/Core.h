#pragma once

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/entities/ArtistImageRepository.h>
#include <oc_core/entities/MediaRepository.h>
#include <oc_core/general/FeedEntry.h>
#include <oc_core/general/FeedEntryLookup.h>
#include <oc_core/general/FeedsProvider.h>
#include <oc_core/general/ICore.h>
#include <oc_core/mobile/PlaylistController.h>
#include <oc_core/mobile/SlideshowController.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_core/tracksources/PersonalPlaylist.h>
#include <oc_core/tracksources/PersonalRadio.h>
#include <oc_core/tracksources/TrackSourceRepository.h>
#include <oc_core/webservices/soundcloud/SoundCloudProvider.h>

#include <oc_basics/audio/BufferPoolHolder.h>
#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/radio/RadioRepository.h>

#include <kt_concurrent/locks/ConcurrentState.h>
#include <kt_concurrent/threads/GuiCallQueue.h>
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
/** The mobile edition's service hub: a mobile front end makes one, handing it its user-interface queue, and
    reaches every service of the mobile layer through it. Switching and deleting track sources run on the
    hub's own thread "Core"; the current track source and personal radio are announced to the listeners.
    The desktop program never makes one.

    Made and destroyed on the message thread: shut-down stops the current track source there and drains
    the user-interface queue, and keeps the mixer alive until every user of it has stopped. */
class Core : public ICore, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    struct SharedState
    {
        ITrackSource::Ptr trackSource;
        PersonalRadio::Ptr personalRadio;
    };

    /** The platform services the hub starts with; an empty one is made by its own New(). Tests hand in
        their own device-free ones. */
    struct Services
    {
        IAudioMixer::Ptr mixer;
        INetworkReachabilityProvider::Ptr reachability;
        IEnvironmentTracker::Ptr environment;
    };

    explicit Core(kt::GuiCallQueue* uiQueue, Services services = {});
    ~Core() override;

    void start();

    void switchTrackSource(Radio::Ptr radio, bool play);
    void switchTrackSource(PersonalRadio::Ptr radio, bool play);
    void switchTrackSource(PersonalPlaylist::Ptr playlist, bool play);
    void addRadio(PersonalRadio::Ptr radio);
    void deleteTrackSource(ITrackSource::Ptr source);
    void deleteRadio(Radio::Ptr radio);
    void deleteFeedEntry(FeedEntry::Ptr entry);
    void refreshRadios(FeedEntryLookup::Ptr lookup);

    void addListener(ICore::Listener* listener, kt::CallQueue& queue) override;
    void removeListener(ICore::Listener* listener) override;

    IAudioMixer::Ptr audioService() const { return mixer; }
    INetworkReachabilityProvider::Ptr networkReachabilityService() const { return reachability; }
    PlaylistController& playlistService() { return playlistController; }
    IEnvironmentTracker::Ptr environmentService() const { return environment; }
    VoteProvider& voteService() { return vote; }
    ISoundCloudProvider::Ptr soundCloudService() const { return soundCloud; }
    SlideshowController& slideshowService() { return slideshow; }
    FeedsProvider::Ptr feedsService() const { return feeds; }
    MediaRepository& mediaDB() { return mediaRepository; }
    ArtistRepository& artistDB() { return artistRepository; }
    ArtistImageRepository& artistImageDB() { return artistImageRepository; }
    Database::Ptr db() const { return database; }
    kt::GuiCallQueue* uiQueue() const { return ui; }
    kt::ManualCallQueue& audioQueue() { return audio; }
    const kt::ConcurrentState<SharedState>& state() const { return sharedState; }
    /** Nothing fills it: no caller needs it. */
    const std::vector<ArtistImage::Ptr>& artistImages() const { return images; }

private:
    void threadInit() override;
    bool threadIdle() override;

    void switchTrackSourceRadioImpl(Radio::Ptr radio, bool play);
    void switchPersonalRadioImpl(PersonalRadio::Ptr radio, bool play);
    void switchPersonalPlaylistImpl(PersonalPlaylist::Ptr playlist, bool play);
    void addRadioImpl(PersonalRadio::Ptr radio);
    void deleteTrackSourceImpl(ITrackSource::Ptr source);
    void deleteRadioImpl(Radio::Ptr radio);
    void refreshRadiosImpl(FeedEntryLookup::Ptr lookup);
    /** The stored row of a station, by local id or else by directory id; stored now when it has none. */
    Radio::Ptr storedStation(const Radio::Ptr& radio);
    void announce(ITrackSource::Ptr source, PersonalRadio::Ptr radio);
    void shutDown();

    kt::ConcurrentState<SharedState> sharedState;
    kt::GuiCallQueue* ui;
    BufferPoolHolder::Ptr bufferPool;
    juce::ThreadPool threadPool{1, 0, juce::Thread::Priority::background};
    ISoundCloudProvider::Ptr soundCloud;
    SlideshowController slideshow;
    Database::Ptr database;
    MediaRepository mediaRepository;
    ArtistRepository artistRepository;
    ArtistImageRepository artistImageRepository;
    TrackSourceRepository trackSourceRepository;
    RadioRepository radioRepository;
    INetworkReachabilityProvider::Ptr reachability;
    FeedsProvider::Ptr feeds;
    VoteProvider vote;
    IAudioMixer::Ptr mixer;
    PlaylistController playlistController;
    IEnvironmentTracker::Ptr environment;
    kt::ManualCallQueue audio{"Audio Queue"};
    std::vector<ArtistImage::Ptr> images;
    kt::ThreadWithCallQueue thread{"Core"};
    kt::Listeners<ICore::Listener> listeners;
    bool started = false;
};
} // namespace oc
