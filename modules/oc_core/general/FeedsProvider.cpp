/*
 * Answers requests for lists of stations, personal radios and playlists, from the local
 * repositories or the web API, and reports to listeners through their queues. Show leaves a copy
 * of the lookup in pending and wakes the worker, whose workLoop takes the newest one and passes it
 * to showLookup. Refresh runs as a queued call instead and handles local lists only. The favourite
 * toggles work on the caller's thread, so repositoryLock guards the repository reads and writes
 * they share with the worker, and pendingLock guards the waiting lookups.
 */
#include <oc_core/general/FeedsProvider.h>

#include <oc_core/general/FeedEntryPersonalRadio.h>
#include <oc_core/general/FeedEntryPlaylist.h>
#include <oc_core/general/FeedEntryRadio.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_core/webservices/WebAPI.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <algorithm>

namespace oc
{
FeedsProvider::FeedsProvider(VoteProvider& v) : vote(v)
{
    radioDB.Init(Database::Create(Options::DatabaseFile()));
}

FeedsProvider::~FeedsProvider()
{
    // The worker uses the repositories: it ends before they go.
    thread.stop(true);
    radioDB.Close();
}

void FeedsProvider::start()
{
    // Later calls do nothing, so the listener is not added twice. The core is looked at only on
    // the first call and must be set by then for the current track source to be followed.
    if (started)
        return;
    started = true;
    thread.start(this);
    if (core != nullptr)
        core->addListener(this, thread);
}

void FeedsProvider::close()
{
    // Removed before the reset is queued, so that no later notification sets the track source
    // again.
    if (core != nullptr)
        core->removeListener(this);
    // The worker reads the current track source while it converts lists: it lets go of it there.
    thread.queuef([this] { currentTrackSource = nullptr; });
}

void FeedsProvider::stop()
{
    thread.stop(true);
}

//==================================================================================================
void FeedsProvider::Show(FeedEntryLookup::Ptr lookup)
{
    if (lookup == nullptr)
        return;
    // The copy fixes the query at this moment: the caller may go on changing its own lookup while
    // the worker reads this one.
    auto copy = lookup->clone();
    {
        const juce::ScopedLock lock(pendingLock);
        pending.push_back(copy);
    }
    // Comes after the push. The other way round, the worker could use up the wake-up, find pending
    // empty and leave the lookup lying there.
    thread.interrupt();
}

void FeedsProvider::Refresh(FeedEntryLookup::Ptr lookup)
{
    if (lookup == nullptr)
        return;
    auto copy = lookup->clone();
    // A queued call of its own, so unlike a Show it is not replaced by a newer request.
    thread.queuef([this, copy] { RefreshImpl(copy); });
}

void FeedsProvider::AddListener(Listener* listener, kt::CallQueue* queue)
{
    // The listener's events go through this queue, which must not be null.
    listeners.add(listener, *queue);
}

void FeedsProvider::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

//==================================================================================================
void FeedsProvider::insertOrUpdateSynchronous(ITrackSource::Ptr source)
{
    // Writes on the calling thread and returns when the row is stored; the lock keeps the worker's
    // list queries out meanwhile.
    const juce::ScopedLock lock(repositoryLock);
    trackSourceDB.insertOrUpdate(*source);
}

void FeedsProvider::deleteTrackSource(ITrackSource::Ptr source)
{
    // The captured pointer keeps the source alive until the worker gets to it.
    thread.queuef([this, source] { deleteTrackSourceImpl(source); });
}

void FeedsProvider::deleteTrackSourceImpl(ITrackSource::Ptr source)
{
    source->deleteTrackSource();
    // Queued after the deletion, so a listener that reacts by asking for its list again does so
    // when the source has been deleted.
    listeners.queue(&Listener::OnFeedListChanged);
}

void FeedsProvider::toggleFavoriteSynchronous(ITrackSource::Ptr source)
{
    // Flips the flag on the caller's object first, then stores that object. No list event is
    // queued here.
    source->favorite(!source->favorite());
    insertOrUpdateSynchronous(source);
}

void FeedsProvider::ToggleFavoriteSynchronous(Radio::Ptr radio)
{
    Radio::Ptr station;
    bool wasFavourite = false;
    {
        const juce::ScopedLock lock(repositoryLock);
        station = radioDB.getStored(*radio);
        // The stored state decides, as the caller's object may be out of date: with a stored
        // favourite and a caller's flag of false, the toggle counts as a removal and both end up
        // false.
        wasFavourite = station != nullptr ? radioDB.IsFavorite(station->getID()) : radio->getFavorite();
    }
    // A station not stored yet is inserted from the caller's own object.
    if (station == nullptr)
        station = radio;

    vote.LogActivity(wasFavourite ? UserActivityType::FavoriteRemoved : UserActivityType::FavoriteAdded,
                     radio, false);
    // Stored and caller's object can be two objects for one station, so both get the new flag.
    station->setFavorite(!wasFavourite);
    radio->setFavorite(!wasFavourite);

    PersonalRadio::Ptr wrapper;
    {
        const juce::ScopedLock lock(repositoryLock);
        radioDB.InsertOrUpdate(station);
        // Read after the write, so that the caller's object carries the id of the stored station
        // from here on.
        radio->setID(station->getID());
        wrapper = trackSourceDB.getPersonalRadioByRadioSource(station->getID(), IRadioSource::eRadio);
    }
    // The next toggle and a switch to the station find this one instead of making another.
    if (wrapper == nullptr)
        insertOrUpdateSynchronous(PersonalRadio::forStation(station));
}

//==================================================================================================
FeedsProvider::Entries FeedsProvider::stationEntries(const RadioRepository::RadioList& radios)
{
    // Rows come out in the order of the given stations; callers that need another order sort them
    // afterwards.
    Entries entries;
    for (const auto& radio : radios)
    {
        FeedEntryRadio::Ptr entry = new FeedEntryRadio();
        entry->InitFromRadio(radio);
        entries.push_back(entry);
    }
    return entries;
}

template <class Kind>
void FeedsProvider::appendSourceEntries(const std::vector<juce::ReferenceCountedObjectPtr<Kind>>& sources,
                                        Entries& out)
{
    // Taken by value, so that putting in the live object below does not change the caller's list.
    for (auto source : sources)
    {
        // The entry of the playing track source is the live object.
        if (currentTrackSource != nullptr && currentTrackSource->trackSourceID() == source->trackSourceID())
            if (auto* live = dynamic_cast<Kind*>(currentTrackSource.get()))
                source = live;
        // The two row classes have differently named init methods, so the branch is chosen at
        // compile time and the other one is not instantiated.
        if constexpr (std::is_same_v<Kind, PersonalRadio>)
        {
            auto* entry = new FeedEntryPersonalRadio();
            entry->InitFromPersonalRadio(source);
            out.push_back(entry);
        }
        else
        {
            auto* entry = new FeedEntryPlaylist();
            entry->InitFromPlaylist(source);
            out.push_back(entry);
        }
    }
}

FeedsProvider::Entries FeedsProvider::mixedList(bool favourites)
{
    // One lock spans the three queries, so a toggle on another thread cannot fall between them.
    // Rows are built and sorted after it is released.
    TrackSourceRepository::PersonalRadios personal;
    TrackSourceRepository::PersonalPlaylists playlists;
    RadioRepository::RadioList stations;
    {
        const juce::ScopedLock lock(repositoryLock);
        if (favourites)
        {
            trackSourceDB.getFavorites(personal);
            trackSourceDB.getFavorites(playlists);
            radioDB.getFavorites(stations);
        }
        else
        {
            trackSourceDB.getRecents(personal);
            trackSourceDB.getRecents(playlists);
            radioDB.getRecents(stations);
        }
    }
    Entries entries;
    appendSourceEntries(personal, entries);
    auto stationRows = stationEntries(stations);
    entries.insert(entries.end(), stationRows.begin(), stationRows.end());
    appendSourceEntries(playlists, entries);
    // The order in which the groups were appended does not survive the sort, and std::sort
    // promises no order among equal texts or times.
    if (favourites)
        std::sort(entries.begin(), entries.end(), FeedsByText());
    else
        std::sort(entries.begin(), entries.end(), FeedsByLastFeedActivity());
    return entries;
}

FeedsProvider::Entries FeedsProvider::stationFavoritesList()
{
    RadioRepository::RadioList stations;
    {
        const juce::ScopedLock lock(repositoryLock);
        radioDB.getFavorites(stations);
    }
    auto entries = stationEntries(stations);
    // The comparison is case-sensitive, so "Rock" comes before "jazz".
    std::sort(entries.begin(), entries.end(), FeedsByText());
    return entries;
}

FeedsProvider::Entries FeedsProvider::DoGetPersonalRadios()
{
    TrackSourceRepository::PersonalRadios personal;
    {
        const juce::ScopedLock lock(repositoryLock);
        // Only the query needs the lock; the rows are made from the loaded objects.
        trackSourceDB.getPersonalRadios(personal);
    }
    Entries entries;
    appendSourceEntries(personal, entries);
    std::sort(entries.begin(), entries.end(), FeedsByText());
    return entries;
}

FeedsProvider::Entries FeedsProvider::DoGetPlaylists()
{
    TrackSourceRepository::PersonalPlaylists playlists;
    {
        const juce::ScopedLock lock(repositoryLock);
        trackSourceDB.getPlaylists(playlists);
    }
    Entries entries;
    appendSourceEntries(playlists, entries);
    std::sort(entries.begin(), entries.end(), FeedsByText());
    return entries;
}

void FeedsProvider::ShowFavoritesImpl(const RadioRepository::RadioList& radios)
{
    // Keeps the order of the given stations, whereas ShowRecentsImpl sorts them by activity.
    listeners.queue(&Listener::OnFeedListSearchFinished,
                    FeedsNavigationNode::Entry(FeedsNavigation::eFavorites), FeedSearchType::eFavorites,
                    Resources::Translate("Favorites"), stationEntries(radios));
}

void FeedsProvider::ShowRecentsImpl(const RadioRepository::RadioList& radios)
{
    auto entries = stationEntries(radios);
    std::sort(entries.begin(), entries.end(), FeedsByLastFeedActivity());
    listeners.queue(&Listener::OnFeedListSearchFinished,
                    FeedsNavigationNode::Entry(FeedsNavigation::eRecents), FeedSearchType::eRecents,
                    Resources::Translate("Recently Played"), entries);
}

//==================================================================================================
void FeedsProvider::threadInit()
{
    thread.setPriority(0);
}

bool FeedsProvider::threadIdle()
{
    // Keeps a failing lookup from ending the worker. The lookup has already left pending, so it is
    // logged and not tried again.
    try
    {
        return workLoop();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Error in FeedsProvider: %s", e.what());
        return false;
    }
}

void FeedsProvider::onCurrentTrackSourceChanged(ITrackSource::Ptr source)
{
    // start() registers this listener with the worker's queue, so the member is changed where the
    // lists are converted and needs no lock.
    currentTrackSource = source;
}

// Shows waiting lookups until none is left, then returns false; true means a pass was cut short
// and there may be more to do.
bool FeedsProvider::workLoop()
{
    for (;;)
    {
        // The wake-ups of the Shows about to be taken are spent: left pending, they would cut the new
        // transfer short at once. A Show after this point wakes the worker again.
        thread.interruptionPoint();
        FeedEntryLookup::Ptr lookup;
        {
            const juce::ScopedLock lock(pendingLock);
            if (pending.empty())
                return false;
            // Only the newest waiting lookup is shown.
            lookup = pending.back();
            // The older lookups are dropped without an event: with A, B and C waiting, C is shown
            // and listeners hear nothing of A and B.
            pending.clear();
        }
        if (showLookup(lookup))
            return true;
    }
}

// Gives nullopt for a type that has no local list, which is different from a local list that
// happens to be empty.
std::optional<FeedsProvider::LocalList> FeedsProvider::localList(FeedSearchType::ESearchType type)
{
    switch (type)
    {
        case FeedSearchType::eFavorites:
            return LocalList{FeedsNavigation::eFavorites, "Favorites", mixedList(true)};
        // Shares its title with eFavorites but has its own header lookup and holds stations only.
        case FeedSearchType::eFavoriteStations:
            return LocalList{FeedsNavigation::eFavoriteStations, "Favorites", stationFavoritesList()};
        case FeedSearchType::eRecents:
            return LocalList{FeedsNavigation::eRecents, "Recently Played", mixedList(false)};
        case FeedSearchType::ePersonalRadios:
            return LocalList{FeedsNavigation::ePersonalRadios, "Personal Radios", DoGetPersonalRadios()};
        case FeedSearchType::ePlaylists:
            return LocalList{FeedsNavigation::ePlaylists, "Playlists", DoGetPlaylists()};
        default:
            return std::nullopt;
    }
}

bool FeedsProvider::sendList(FeedSearchType::ESearchType type, LocalList list)
{
    // Listeners get the shared built-in lookup as the header, not the copy made by Show.
    listeners.queue(&Listener::OnFeedListSearchFinished, FeedsNavigationNode::Entry(list.header), type,
                    Resources::Translate(list.titleKey), std::move(list.entries));
    // Asked only after the list is queued, so an interruption does not lose it.
    return thread.interruptionPoint();
}

bool FeedsProvider::showLookup(const FeedEntryLookup::Ptr& lookup)
{
    const auto type = (FeedSearchType::ESearchType) lookup->SearchType();
    switch (type)
    {
        case FeedSearchType::eStart:
        {
            // Both kinds have a local list, so the optional can be read without a test. The
            // listeners are told the kind actually found, not eStart.
            for (const auto kind : {FeedSearchType::eRecents, FeedSearchType::eFavorites})
                if (auto list = localList(kind); !list->entries.empty())
                    return sendList(kind, std::move(*list));
            // A clone, because the lookup may go back into pending or out to listeners with an
            // error. If the transfer is cut short, it is this popular lookup that is tried next,
            // not eStart again.
            return ProcessRadioImpl(FeedsNavigationNode::Entry(FeedsNavigation::ePopular)->clone());
        }
        case FeedSearchType::eDirectory:
        case FeedSearchType::eByGenre:
        case FeedSearchType::eSearch:
            return ProcessRadioImpl(lookup);
        // Types without a local list, such as eSuggestRadio, eGiveFeedback and eEmpty, end here
        // without any event.
        default:
            if (auto list = localList(type))
                return sendList(type, std::move(*list));
            return false;
    }
}

// Returns true when the transfer was cut short, with no event sent. Otherwise it returns false
// after queuing one event, either the finished list or an error.
bool FeedsProvider::ProcessRadioImpl(const FeedEntryLookup::Ptr& lookup)
{
    WebAPIResult result;
    juce::var reply;
    try
    {
        if (WebAPI::RESTCall(lookup->Url(), lookup->Params(), &thread, result, reply))
        {
            // Cut short by other work (a queued call) rather than a newer lookup: shown on the next pass
            // instead of lost.
            const juce::ScopedLock lock(pendingLock);
            // A newer Show takes precedence: this lookup goes back only when nothing else waits.
            if (pending.empty())
                pending.push_back(lookup);
            return true;
        }
        // A call that completed without success skips this block and reaches the error event at
        // the end.
        if (result.Success())
        {
            FeedEntryLookup::Ptr answer = new FeedEntryLookup();
            auto page = reply["r"];
            // The type told to listeners is the one in the reply, which need not be the one asked
            // for.
            answer->SearchType((int) page["t"]);
            auto json = page["entries"];
            auto entries = FeedEntry::CollectionFromJson(json);
            // Lookups, separators and rows without a station pass through unchanged.
            for (const auto& entry : entries)
                if (auto* row = dynamic_cast<FeedEntryRadio*>(entry.get());
                    row != nullptr && row->EntryRadio())
                {
                    const auto& radio = row->EntryRadio();
                    // Taken for one station at a time, so a toggle on another thread need not wait
                    // for the whole page.
                    const juce::ScopedLock lock(repositoryLock);
                    // The directory knows the station by its server id; the favourite flag is the stored
                    // row's.
                    if (auto stored = radioDB.getStored(*radio))
                    {
                        radio->setID(stored->getID());
                        radio->setFavorite(radioDB.IsFavorite(stored->getID()));
                    }
                    else
                    {
                        // Without a stored row there is no local favourite, whatever flag the
                        // station arrived with.
                        radio->setFavorite(false);
                    }
                }
            listeners.queue(&Listener::OnFeedListSearchFinished, answer,
                            (FeedSearchType::ESearchType) answer->SearchType(), page["ti"].toString(),
                            entries);
            return false;
        }
    }
    catch (const std::exception& e)
    {
        // Also catches exceptions from converting the reply. The list is queued only after the
        // last row is done, so listeners get an error rather than part of a page.
        result.Message(e.what());
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    listeners.queue(&Listener::OnFeedListSearchError, lookup, result.Message());
    return false;
}

void FeedsProvider::RefreshImpl(FeedEntryLookup::Ptr lookup)
{
    auto list = localList((FeedSearchType::ESearchType) lookup->SearchType());
    // Never asks the web API: a directory lookup (type 3) has no local list and gives an update
    // with no entries.
    listeners.queue(&Listener::OnFeedListUpdated, list ? std::move(list->entries) : Entries());
}
} // namespace oc
