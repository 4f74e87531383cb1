#pragma once

#include <oc_core/general/FeedEntryLookup.h>
#include <oc_core/general/FeedsNavigationNode.h>
#include <oc_core/general/ICore.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_data/radio/RadioRepository.h>

#include <deque>
#include <optional>

namespace oc
{
class VoteProvider;

/** Fills the mobile front end's lists on its worker "Feeds Provider": the local lists (favourites, recently
    played, personal radios, playlists) from the database and station directory pages from the web API.
    It also stores, deletes and toggles track sources and stations for the hub and the front end.

    Both repositories have connections of their own and are used only under the repository lock. Only the
    newest of several waiting lookups is shown, and it is shown from a copy: the built-in lookups are
    shared objects the front end may change. */
class FeedsProvider : public juce::ReferenceCountedObject,
                      public kt::ThreadWithCallQueue::EntryPoints,
                      public ICore::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedsProvider>;
    using Entries = std::vector<FeedEntry::Ptr>;

    /** Every event is queued on the listener's call queue. */
    class Listener
    {
    public:
        /** A list is ready to show. */
        virtual void OnFeedListSearchFinished(FeedEntryLookup::Ptr lookup, FeedSearchType::ESearchType type,
                                              juce::String title, Entries entries)
        {
        }
        /** A directory query failed. */
        virtual void OnFeedListSearchError(FeedEntryLookup::Ptr lookup, juce::String message) {}
        /** A track source was deleted: lists shown may be stale. */
        virtual void OnFeedListChanged() {}
        /** A refreshed list. */
        virtual void OnFeedListUpdated(Entries entries) {}

    protected:
        ~Listener() = default;
    };

    explicit FeedsProvider(VoteProvider& vote);
    /** Stops the worker if it still runs. */
    ~FeedsProvider() override;

    void setCore(ICore* hub) { core = hub; }
    /** Starts the worker and follows the hub's current track source on it. */
    void start();
    /** Stops following the hub; the current track source is released on the worker. */
    void close();
    /** Stops the worker and waits for it. */
    void stop();

    /** Shows a copy of the lookup on the worker; a newer Show replaces one not yet begun. [[ any_thread ]] */
    void Show(FeedEntryLookup::Ptr lookup);
    /** Rebuilds a local list on the worker and announces it as updated. [[ any_thread ]] */
    void Refresh(FeedEntryLookup::Ptr lookup);
    void AddListener(Listener* listener, kt::CallQueue* queue);
    void RemoveListener(Listener* listener);

    /** Stores the track source on the caller's thread. */
    void insertOrUpdateSynchronous(ITrackSource::Ptr source);
    /** The source deletes itself on the worker, then the lists are announced as changed. */
    void deleteTrackSource(ITrackSource::Ptr source);
    void toggleFavoriteSynchronous(ITrackSource::Ptr source);
    /** Toggles a station's favourite flag; a station from a directory page is first matched to its stored
        row by its server id. The hidden personal radio that plays the station alone is made when missing. */
    void ToggleFavoriteSynchronous(Radio::Ptr radio);

    void ShowFavoritesImpl(const RadioRepository::RadioList& radios);
    void ShowRecentsImpl(const RadioRepository::RadioList& radios);
    Entries DoGetPersonalRadios();
    Entries DoGetPlaylists();

protected:
    void threadInit() override;
    bool threadIdle() override;
    void onCurrentTrackSourceChanged(ITrackSource::Ptr source) override;
    void onCurrentPersonalRadioChanged(PersonalRadio::Ptr) override {}

private:
    /** A list built from the database, with the navigation entry and the title it is shown under. */
    struct LocalList
    {
        FeedsNavigation::EFeedsNavigationAction header;
        const char* titleKey;
        Entries entries;
    };

    bool workLoop();
    bool showLookup(const FeedEntryLookup::Ptr& lookup);
    /** The local list of that kind; none for the kinds the web API answers. */
    std::optional<LocalList> localList(FeedSearchType::ESearchType type);
    bool sendList(FeedSearchType::ESearchType type, LocalList list);
    bool ProcessRadioImpl(const FeedEntryLookup::Ptr& lookup);
    void RefreshImpl(FeedEntryLookup::Ptr lookup);
    void deleteTrackSourceImpl(ITrackSource::Ptr source);

    /** Personal radios, stations and playlists together: the favourites by text, else the recently played
        newest first. */
    Entries mixedList(bool favourites);
    Entries stationFavoritesList();
    Entries stationEntries(const RadioRepository::RadioList& radios);
    template <class Kind>
    void appendSourceEntries(const std::vector<juce::ReferenceCountedObjectPtr<Kind>>& sources, Entries& out);

    VoteProvider& vote;
    kt::ThreadWithCallQueue thread{"Feeds Provider"};
    RadioRepository radioDB;
    TrackSourceRepository trackSourceDB;
    juce::CriticalSection repositoryLock;
    std::deque<FeedEntryLookup::Ptr> pending;
    juce::CriticalSection pendingLock;
    kt::Listeners<Listener> listeners;
    ICore* core = nullptr;
    ITrackSource::Ptr currentTrackSource; // [[ worker ]]
    bool started = false;
};
} // namespace oc
