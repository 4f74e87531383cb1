#pragma once

#include <oc_core/tracksources/IPersonalRadio.h>
#include <oc_core/tracksources/TrackSource.h>

#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
/** A track source that records from a set of radio sources and keeps refilling its playlist with the media
    they finish, in rotation, within the now-playing limits of the settings. It starts and pauses its
    sources as playback, network, free storage, the foreground state and the recording mode allow, and
    reports its recording state.

    Every service (mixer, reachability, environment, settings, sources) reaches it through its worker's
    queue. A started radio may be released without stop(): its destruction stops it and leaves every
    service's listener list. */
class PersonalRadio : public TrackSource,
                      public IPersonalRadio,
                      public IRadioSource::Listener,
                      public INetworkReachabilityProvider::NetworkListener,
                      public IEnvironmentTracker::Listener,
                      public Options::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PersonalRadio>;
    using Sources = std::vector<IRadioSource::Ptr>;

    struct RadioState
    {
        Sources sources;
        State state = eNotEvaluated;
    };
    using PersonalRadioState = kt::ConcurrentState<RadioState>;

    /** What the re-evaluation of the sources looks at. */
    struct Conditions
    {
        int recordingMode = 0; ///< 0 automatic, 1 always on, 2 off
        bool wifi = false;
        bool wwan = false;
        bool wifiRecordingOnly = false;
        bool playing = false;
        bool foreground = true;
        bool storageAvailable = false;
        bool needsMedia = true;
        bool playlistFull = true;
        bool sourcesPaused = true;
    };

    /** What the re-evaluation does. */
    struct Decision
    {
        bool startSources = false;
        bool stopSources = false;
        bool stopDevice = false;
        State state = eNotEvaluated;
    };

    /** The rule of the re-evaluation, without effects. */
    static Decision decide(const Conditions& conditions);

    PersonalRadio();
    ~PersonalRadio() override;

    /** The hidden personal radio that plays one station alone, not stored yet: linked to the station, it is
        found again by the next look-up by that station instead of being made twice. */
    static Ptr forStation(Radio::Ptr station);

    void setNetworkReachabilityService(INetworkReachabilityProvider* provider) { reachability = provider; }
    void setEnvironmentTracker(IEnvironmentTracker* tracker) { environment = tracker; }

    eType typeID() const override { return ePersonalRadio; }
    void loadFromDB(TrackSourceRepository& repository, sqlite3_stmt* stmt) override;
    void insertOrUpdateDB(TrackSourceRepository& repository) override;
    void deleteTrackSource() override;
    void stop() override;

    void addPersonalRadioListener(IPersonalRadio::Listener* listener, kt::CallQueue& queue) override;
    void removePersonalRadioListener(IPersonalRadio::Listener* listener) override;

    /** Queued to the worker while started; otherwise added at once without starting the source. */
    void addSource(IRadioSource::Ptr source);
    void removeSource(IRadioSource::Ptr source);
    bool isPlayingSource(const IRadioSource& source) const;
    /** Exactly one source is held and it is this one. */
    bool isPlayingOnlySource(juce::int64 radioSourceID, IRadioSource::eType type) const;
    bool hasSources() const;
    size_t sourcesCount() const;
    Sources sourcesCopy() const;
    State recordingState() const;

    PersonalRadioState& personalRadioState() { return radioState; }

protected:
    void threadInit() override;
    bool threadIdle() override;
    void startObserving() override;
    void stopObserving() override;

    /** Free bytes on the volume of the storage folder; tests replace it. */
    virtual juce::int64 freeStorageBytes() const;

    void OnPlayChanged(bool play) override;
    void OnNetworkStatusChanged(bool wifi, bool wwan) override;
    void onForegroundStatusChanged(bool foreground) override;
    void onOptionsChanged() override;
    void OnRadioSourceNewMedia(IRadioSource::Ptr source) override;
    void OnRadioSourceMediaFinished(Media::Ptr media) override;
    void OnRadioSourceStateChanged(IRadioSource::Ptr source, IRadioSource::eState oldState,
                                   IRadioSource::eState newState) override;

private:
    void doAddSource(IRadioSource::Ptr source, bool startIt);
    void removeSourceImpl(IRadioSource::Ptr source);
    void storeLinks();
    Media::Ptr getNextMediaImpl(const Sources& sources);
    void updatePlaylistEntryStatesImpl();
    void pauseOrResumeSourcesImpl();
    void purgePlaylistEntriesImpl(const PlaylistEntry& entry);
    /** Relative to the current entry, so the history before it is kept and the entry itself never goes. */
    void purgePlaylistEntriesImpl();
    void stopPersonalRadio(bool announce);
    void announceSources();

    INetworkReachabilityProvider* reachability = nullptr;
    IEnvironmentTracker* environment = nullptr;
    int lastSourceIndex = 0;
    kt::Listeners<IPersonalRadio::Listener> radioListeners;
    bool sourcesPaused = true;
    bool playing = false;
    bool wifi = false;
    bool wwan = false;
    bool foreground = true;
    bool playlistFull = true;
    bool storageAvailable = false;
    bool needsMedia = true;
    PersonalRadioState radioState;
};
} // namespace oc
