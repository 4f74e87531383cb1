/*
 * Runs FeedsProvider against a local fixture server and a private database, and checks which lists
 * it announces. A test stores rows or tells the server how to answer, calls Show or Refresh, and
 * the provider's worker replies through FeedEvents on the test's queue. The until() helper
 * synchronizes with that queue before it looks at the results. Favourite toggling and one insert
 * use the provider's synchronous methods instead. The server is shared by the suite and reset for
 * each test, while database, provider and listener are new each time.
 */
#include "../tracksources/TrackSourceFakes.h"
#include "common/FixtureServer.h"

#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/general/FeedEntryPersonalRadio.h>
#include <oc_core/general/FeedEntryRadio.h>
#include <oc_core/general/FeedsProvider.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_core/radiosources/StationRadioSource.h>
#include <oc_core/tracksources/PersonalPlaylist.h>

#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/resources/Resources.h>

#include <gtest/gtest.h>

namespace
{
using namespace orvane_test;
using oc::FeedEntry;
using oc::FeedEntryLookup;
using oc::FeedsNavigation;
using oc::FeedsNavigationNode;
using oc::FeedsProvider;

/** What the provider announced, in order. */
class FeedEvents : public FeedsProvider::Listener
{
public:
    struct Finished
    {
        FeedEntryLookup::Ptr lookup;
        int type;
        juce::String title;
        FeedsProvider::Entries entries;
    };
    // Arrives through the queue given to AddListener, so tests synchronize with that queue before
    // they read the vectors. The stored copy keeps the entries alive until a test clears it.
    void OnFeedListSearchFinished(FeedEntryLookup::Ptr lookup, oc::FeedSearchType::ESearchType type,
                                  juce::String title, FeedsProvider::Entries entries) override
    {
        finished.push_back({lookup, type, title, entries});
    }
    void OnFeedListSearchError(FeedEntryLookup::Ptr lookup, juce::String message) override
    {
        errors.push_back(message);
    }
    void OnFeedListChanged() override { ++changed; }
    void OnFeedListUpdated(FeedsProvider::Entries entries) override { updated.push_back(entries); }

    std::vector<Finished> finished;
    std::vector<juce::String> errors;
    int changed = 0;
    std::vector<FeedsProvider::Entries> updated;
};

/** A hub that only answers a new listener with its current track source, on the listener's queue. */
class FakeCore : public oc::ICore
{
public:
    void addListener(Listener* listener, kt::CallQueue& queue) override
    {
        listeners.add(listener, queue);
        // The listener is registered first, then both answers are queued for it. Nothing is called
        // directly here, so the provider learns the current source only when its own queue is
        // processed.
        listeners.queue1(listener, &Listener::onCurrentTrackSourceChanged, current);
        listeners.queue1(listener, &Listener::onCurrentPersonalRadioChanged, oc::PersonalRadio::Ptr());
    }
    void removeListener(Listener* listener) override { listeners.remove(listener); }

    // A counted reference: while it is set, the provider cannot be the last holder of the source.
    oc::ITrackSource::Ptr current;

private:
    kt::Listeners<Listener> listeners;
};

/** A personal radio that notes the thread that destroys it. */
class WatchedRadio : public oc::PersonalRadio
{
public:
    explicit WatchedRadio(std::atomic<juce::Thread::ThreadID>& where) : destroyedOn(where) {}
    ~WatchedRadio() override { destroyedOn = juce::Thread::getCurrentThreadId(); }

private:
    // Refers to a variable of the test that must outlive this object. It is atomic because the
    // destructor may write it on one thread while the test polls it on another.
    std::atomic<juce::Thread::ThreadID>& destroyedOn;
};

// Leaves the provider unstarted, so each test decides what is already waiting or stored when the
// worker begins.
class Feeds : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        oc::OCHttp::Init();
        const auto data = juce::File::createTempFile(".json");
        // The page behind the directory queries. Its order is what the tests expect: Invented FM,
        // an entry without text, Made Up Radio, More. Station 9002 is the one that a test also
        // stores locally, while 9001 has no row unless a test adds it.
        data.replaceWithText(R"({"title": "Popular Radios Today", "search_type": 3, "nodes": [
            {"t": 1, "tx": "Invented FM", "st": "Pop", "id": 9001, "ac": true},
            {"t": 3},
            {"t": 1, "tx": "Made Up Radio", "st": "Jazz", "id": 9002, "ac": true},
            {"t": 2, "tx": "More", "a": {"u": "/radios/get", "p": {"st": 4, "ge": 3}}}]})");
        server = std::make_unique<FixtureServer>("webapi/webapi_server.py",
                                                 juce::StringArray{"--data", data.getFullPathName()}, 300.0);
        ASSERT_TRUE(server->isRunning());
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        oc::Options::HomePageUrl(server->url(""));
        // The server outlives the single test, so a delay or a raw answer set by one test would
        // still apply in the next.
        control(R"({"reset": true})");
        radios.Init(data.db);
        feeds = new FeedsProvider(*vote);
        feeds->AddListener(&events, &queue);
    }
    void TearDown() override
    {
        // The provider is shut down while listener, queue and database still exist. Synchronizing
        // after the listener is removed lets callbacks already queued finish before events goes
        // away. Some tests have called stop() or close() themselves, so both must accept a second
        // call.
        feeds->close();
        feeds->stop();
        feeds->RemoveListener(&events);
        queue.synchronize();
        radios.Close();
    }

    static void control(const char* json)
    {
        oc::OCHttpRequest request;
        request.SetUrl(server->url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(json);
        request.Perform();
        // A failed ASSERT returns from this helper only: the test is marked as failed but carries
        // on after the call.
        ASSERT_TRUE(request.Success());
    }

    // Synchronizes before each look, so announcements waiting in the queue are in events when the
    // condition reads them. Conditions that do not depend on announcements, such as the server's
    // log or a file, use eventually() directly.
    template <class Condition>
    bool until(Condition&& condition)
    {
        return eventually(
            [&]
            {
                queue.synchronize();
                return condition();
            });
    }

    // Takes the plain number, the same one that FeedEvents reports back as the type, and leaves
    // the search text empty.
    static FeedEntryLookup::Ptr lookupOf(int type)
    {
        auto lookup = FeedEntryLookup::Create((oc::FeedSearchType::ESearchType) type, {},
                                              oc::FeedSortBy::ePopular, true);
        return lookup;
    }

    /** A directory lookup whose text tells its request apart in the stand-in's log. */
    static FeedEntryLookup::Ptr marked(const juce::String& text)
    {
        auto lookup = lookupOf(3);
        lookup->SetText(text);
        return lookup;
    }

    // True as soon as the server has logged the request, even if it is still holding back the
    // reply. The delay tests use this to know that a transfer has begun.
    static bool queried(const juce::String& text)
    {
        for (const auto& request : server->requests())
            if (request["path"].toString() == "/radios/get" &&
                request["decrypted_fields"]["tx"].toString() == text)
                return true;
        return false;
    }

    // An entry without text stays in the result as an empty string, so positions match those of
    // the list.
    static std::vector<juce::String> texts(const FeedsProvider::Entries& entries)
    {
        std::vector<juce::String> out;
        for (const auto& entry : entries)
            out.push_back(entry->Text());
        return out;
    }

    static inline std::unique_ptr<FixtureServer> server;
    // Members are destroyed from the bottom up, so this database goes last, after the provider and
    // the repository that work with it. For the same reason vote, queue and events stand above
    // feeds.
    MobileDatabase data;
    oc::RadioRepository radios;
    oc::VoteProvider::Ptr vote{new oc::VoteProvider()};
    TestQueue queue;
    FeedEvents events;
    FeedsProvider::Ptr feeds;
};

TEST_F(Feeds, OfThreeWaitingLookupsOnlyTheLastIsShown)
{
    // Shown before start(), so all three are waiting when the worker begins. The last request
    // wins: 7 and 8 are dropped and only 6 is answered.
    feeds->Show(lookupOf(7));
    feeds->Show(lookupOf(8));
    feeds->Show(lookupOf(6));
    feeds->start();
    ASSERT_TRUE(until([&] { return !events.finished.empty(); }));
    // Stopping and then synchronizing brings in any late announcement, so the count of one means
    // that no second list is on its way.
    feeds->stop();
    queue.synchronize();
    ASSERT_EQ(events.finished.size(), 1u);
    EXPECT_EQ(events.finished[0].type, 6);
    // The list is announced with the shared navigation entry and not with the object passed to
    // Show, hence the comparison of addresses.
    EXPECT_EQ(events.finished[0].lookup.get(),
              FeedsNavigationNode::Entry(FeedsNavigation::eFavoriteStations).get());
    EXPECT_EQ(events.finished[0].title, oc::Resources::Translate("Favorites"));
}

TEST_F(Feeds, ADirectoryPageIsShownWithItsOwnTypeTitleAndStoredFavourites)
{
    // Gives one of the two stations on the page a local row marked as favourite; the other stays
    // unknown to the database.
    auto known = storedStation(radios, "Made Up Radio", 9002);
    known->setFavorite(true);
    radios.Update(known);

    feeds->start();
    feeds->Show(lookupOf(0)); // nothing local yet: the start list is the popular page
    ASSERT_TRUE(until([&] { return !events.finished.empty(); }));
    const auto& page = events.finished[0];
    // Type 0 was asked for, but the answer carries the type and title of the page that was really
    // shown, 3 and the server's own title.
    EXPECT_EQ(page.type, 3);
    EXPECT_EQ(page.lookup->SearchType(), 3);
    EXPECT_EQ(page.title, "Popular Radios Today");
    ASSERT_EQ(texts(page.entries), (std::vector<juce::String>{"Invented FM", "", "Made Up Radio", "More"}));
    auto* first = dynamic_cast<oc::FeedEntryRadio*>(page.entries[0].get());
    auto* second = dynamic_cast<oc::FeedEntryRadio*>(page.entries[2].get());
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_FALSE(first->EntryRadio()->getFavorite());
    EXPECT_TRUE(second->EntryRadio()->getFavorite()) << "the stored row is found by its server id";
    // The station on the page takes over the local row id, so a later change to it reaches the
    // stored row. Station 9001 has no row and stays unmarked.
    EXPECT_EQ(second->EntryRadio()->getID(), known->getID());
}

TEST_F(Feeds, AnUnsupportedEntryOrAFailedQueryGivesAnError)
{
    feeds->start();
    // The raw body is itself JSON inside a JSON string, hence the doubled escaping. Its single
    // entry has a type that FromJson refuses, so the failure happens while the reply is read and
    // not in the transfer.
    control(R"({"path": "/radios/get", "mode": "raw", "content_type": "application/json",
                "body": "{\"s\": true, \"m\": \"\", \"r\": {\"t\": 3, \"ti\": \"x\", \"entries\": [{\"t\": 4}]}}"})");
    feeds->Show(lookupOf(3));
    ASSERT_TRUE(until([&] { return events.errors.size() == 1; }));
    EXPECT_NE(events.errors[0].indexOf("Feed entry type 4 (PersonalRadioEntry) not supported"), -1)
        << events.errors[0];

    // Replaces the raw answer for the same path with a regular refusal, whose message is passed on
    // word for word. The second error also shows that the worker goes on after the first.
    control(R"({"path": "/radios/get", "mode": "message", "s": false, "m": "Directory closed"})");
    feeds->Show(lookupOf(5));
    ASSERT_TRUE(until([&] { return events.errors.size() == 2; }));
    EXPECT_EQ(events.errors[1], "Directory closed");
    EXPECT_TRUE(events.finished.empty());
}

TEST_F(Feeds, AShowDuringADirectoryQueryInterruptsItAndOnlyTheNewListComes)
{
    // Far longer than the test should need: the second list can come in good time only if the
    // running transfer is broken off.
    control(R"({"path": "/radios/get", "mode": "delay", "seconds": 30})");
    feeds->start();
    feeds->Show(marked("first query"));
    // Without this wait the second Show could replace a lookup that is still waiting, which is the
    // case of the first test and not an interruption.
    ASSERT_TRUE(eventually([&] { return queried("first query"); })) << "the query is under way";
    feeds->Show(lookupOf(8));
    ASSERT_TRUE(until([&] { return !events.finished.empty(); }));
    // Collects anything still under way before the count, so a late page or error from the first
    // query would be noticed.
    feeds->stop();
    queue.synchronize();
    ASSERT_EQ(events.finished.size(), 1u);
    EXPECT_EQ(events.finished[0].type, 8);
    EXPECT_TRUE(events.errors.empty()) << "the abandoned query reports nothing";
}

TEST_F(Feeds, OtherWorkDuringADirectoryQueryDoesNotLoseThePage)
{
    // Long enough for the refresh to arrive while the reply is held back, and short enough to wait
    // for the page itself.
    control(R"({"path": "/radios/get", "mode": "delay", "seconds": 1})");
    feeds->start();
    feeds->Show(marked("Invented"));
    ASSERT_TRUE(eventually([&] { return queried("Invented"); }));
    feeds->Refresh(lookupOf(8)); // queued work wakes the worker in the middle of the transfer
    // In contrast to a second Show, a refresh must not cost the running query its result. Both
    // answers are awaited, and their order is left open.
    ASSERT_TRUE(until([&] { return !events.finished.empty() && !events.updated.empty(); }));
    EXPECT_EQ(events.finished[0].title, "Popular Radios Today");
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(Feeds, AShownLookupIsACopyTheFrontEndMayGoOnChanging)
{
    // This is the shared menu object, so each change made here is visible to everyone who asks for
    // the entry until it is undone below.
    auto search = FeedsNavigationNode::Entry(FeedsNavigation::eSearch);
    search->SetText("invented");
    feeds->Show(search);
    search->SetText("changed after showing");
    feeds->start();
    // Ends on an error too, so that a failed query still reaches the lines that restore the shared
    // entry before an ASSERT can leave the test.
    ASSERT_TRUE(until([&] { return !events.finished.empty() || !events.errors.empty(); }));
    search->SetText({});
    search->Text(oc::Resources::Translate("Search Radios"));
    ASSERT_FALSE(events.finished.empty());
    // Only the station containing "invented" comes back, so the query used the text as it was when
    // Show was called, although the worker started after the change.
    EXPECT_EQ(texts(events.finished[0].entries), (std::vector<juce::String>{"Invented FM"}));
}

TEST_F(Feeds, RecentsHoldEachSourceOnceNewestFirstAndRefreshOfADirectoryIsEmpty)
{
    oc::TrackSourceRepository sources(data.db);
    oc::PersonalRadio::Ptr mix = new oc::PersonalRadio();
    mix->title("Mix");
    mix->isUserCreated(true);
    // The activity times are 1, 3 and 2 million million milliseconds for Mix, Songs and the
    // station, so newest first gives Songs, Invented FM, Mix, which differs from the order of
    // insertion.
    mix->lastActivity(juce::Time(1000000000000));
    sources.insert(*mix);
    auto playlist = oc::PersonalPlaylist::create();
    playlist->title("Songs");
    playlist->lastActivity(juce::Time(3000000000000));
    sources.insert(*playlist);
    auto station = storedStation(radios, "Invented FM", 9001);
    station->setUserStarted(true);
    station->setLastFeedActivity(juce::Time(2000000000000));
    radios.Update(station);

    feeds->start();
    feeds->Show(lookupOf(2));
    ASSERT_TRUE(until([&] { return !events.finished.empty(); }));
    EXPECT_EQ(texts(events.finished[0].entries), (std::vector<juce::String>{"Songs", "Invented FM", "Mix"}));
    EXPECT_EQ(events.finished[0].title, oc::Resources::Translate("Recently Played"));

    feeds->Refresh(lookupOf(7));
    feeds->Refresh(lookupOf(3));
    // Refresh answers through the update callback, one per call and in the order of the calls: the
    // personal radios first, then an empty list for the directory.
    ASSERT_TRUE(until([&] { return events.updated.size() == 2; }));
    EXPECT_EQ(texts(events.updated[0]), (std::vector<juce::String>{"Mix"}));
    EXPECT_TRUE(events.updated[1].empty());
}

TEST_F(Feeds, EachLocalListComesUnderItsOwnEntryAndTitleAndRefreshesAlike)
{
    oc::TrackSourceRepository sources(data.db);
    oc::PersonalRadio::Ptr mix = new oc::PersonalRadio();
    mix->title("Mix");
    mix->isUserCreated(true);
    mix->favorite(true);
    mix->lastActivity(juce::Time(1000000000000));
    sources.insert(*mix);
    auto playlist = oc::PersonalPlaylist::create();
    playlist->title("Songs");
    playlist->isUserCreated(true);
    playlist->lastActivity(juce::Time(3000000000000));
    sources.insert(*playlist);
    auto station = storedStation(radios, "Invented FM", 9001);
    station->setFavorite(true);
    station->setUserStarted(true);
    station->setLastFeedActivity(juce::Time(2000000000000));
    radios.Update(station);

    struct Case
    {
        int type;
        FeedsNavigation::EFeedsNavigationAction header;
        const char* title;
        std::vector<juce::String> texts;
    };
    // Songs is not a favourite and so is missing from type 1, where the station precedes Mix
    // because its activity is newer. Types 6, 7 and 8 each narrow the same three sources to one
    // kind.
    const Case cases[] = {
        {1, FeedsNavigation::eFavorites, "Favorites", {"Invented FM", "Mix"}},
        {2, FeedsNavigation::eRecents, "Recently Played", {"Songs", "Invented FM", "Mix"}},
        {6, FeedsNavigation::eFavoriteStations, "Favorites", {"Invented FM"}},
        {7, FeedsNavigation::ePersonalRadios, "Personal Radios", {"Mix"}},
        {8, FeedsNavigation::ePlaylists, "Playlists", {"Songs"}},
    };
    feeds->start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Cleared each round because the checks read index 0, which would otherwise still be the
        // previous case.
        events.finished.clear();
        events.updated.clear();
        feeds->Show(lookupOf(c.type));
        // Queued directly behind the Show, and both must be answered with the same entries.
        feeds->Refresh(lookupOf(c.type));
        ASSERT_TRUE(until([&] { return !events.finished.empty() && !events.updated.empty(); }));
        const auto& shown = events.finished[0];
        EXPECT_EQ(shown.type, c.type);
        EXPECT_EQ(shown.lookup.get(), FeedsNavigationNode::Entry(c.header).get());
        EXPECT_EQ(shown.title, oc::Resources::Translate(c.title));
        EXPECT_EQ(texts(shown.entries), c.texts);
        EXPECT_EQ(texts(events.updated[0]), c.texts);
    }
}

TEST_F(Feeds, TogglingADirectoryStationTwiceKeepsOneRowAndOneHiddenRadio)
{
    // Builds a new station object on each call, as reloading a page would. The returned pointer
    // keeps the radio alive after its entry is gone.
    auto fromPage = [&]
    {
        auto json = juce::JSON::parse(R"({"t": 1, "tx": "Invented FM", "st": "Pop", "id": 9001})");
        auto entry = FeedEntry::FromJson(json);
        return dynamic_cast<oc::FeedEntryRadio&>(*entry).EntryRadio();
    };
    auto first = fromPage();
    feeds->ToggleFavoriteSynchronous(first);
    EXPECT_TRUE(first->getFavorite());
    auto again = fromPage(); // a freshly loaded page: local id 0
    // The new object knows nothing of the first toggle, so its own flag would turn on again. The
    // stored row has to be found by server id 9001 and its flag reversed: on after the first call,
    // off after the second.
    feeds->ToggleFavoriteSynchronous(again);
    EXPECT_FALSE(again->getFavorite());

    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM Radio WHERE ServerID = 9001"), 1);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM Radio WHERE ServerID = 9001 AND Favorite = 1"), 0);
    // The first toggle also stores a personal radio that is not user-created and plays just this
    // station. The second must reuse it, so the count stays at one.
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM TrackSource WHERE IsUserCreated = 0"), 1);
    oc::TrackSourceRepository sources(data.db);
    // Found through the local row id, which the second object can only have received during the
    // toggle. The title comes from the station's name and the subtitle from its "st" text.
    auto wrapper = sources.getPersonalRadioByRadioSource(again->getID(), oc::IRadioSource::eRadio);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->title(), "Invented FM");
    EXPECT_EQ(wrapper->subtitle(), "Pop");
}

TEST_F(Feeds, DeletingAPersonalRadioRemovesItsRowsAndAnnouncesAChange)
{
    auto station = storedStation(radios, "Invented FM", 9001);
    oc::PersonalRadio::Ptr radio = new oc::PersonalRadio();
    radio->title("Going");
    radio->isUserCreated(true);
    radio->addSource(new oc::StationRadioSource(station));
    oc::PlaylistRepository playlists;
    playlists.Init(data.db);
    oc::Playlist::Ptr list = new oc::Playlist();
    playlists.Insert(list);
    oc::MediaRepository medias;
    medias.Init(data.db);
    auto song = data.media("Invented Band", "Last Song");
    medias.Insert(song);
    list->Append(playlists, song);
    // The radio refers to its playlist by id only. The id is set before the radio is saved, so the
    // stored row leads the delete on to the list and its songs.
    radio->playlistID(list->PlaylistID());
    feeds->insertOrUpdateSynchronous(radio);
    // The path is copied first because the test then releases its media and playlist objects,
    // leaving the stored rows as the record of the song.
    const auto file = song->AbsoluteFilename();
    song = nullptr;
    list = nullptr;

    feeds->start();
    feeds->deleteTrackSource(radio);
    ASSERT_TRUE(until([&] { return events.changed == 1; }));
    // The rows hang together, from radio to source links and from playlist to entries to media, so
    // a leftover in any table would be an orphan. The station is shared data and keeps its row.
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM TrackSource"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM PersonalRadioRadioSource"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePlaylist"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePlaylistEntry"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM Media"), 0) << "nothing else used the song";
    // Waited for, unlike the row counts: the file may disappear a little after the change is
    // announced.
    EXPECT_TRUE(eventually([&] { return !file.exists(); }));
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM Radio"), 1) << "the station itself stays";
    medias.Close();
    playlists.Close();
}

TEST_F(Feeds, ClosingLetsGoOfTheCurrentTrackSourceOnTheWorker)
{
    // Null means not yet destroyed; the destructor replaces it with the id of the thread it runs
    // on.
    std::atomic<juce::Thread::ThreadID> destroyedOn{nullptr};
    FakeCore core;
    // The plain pointer adds no reference. It serves to fill and compare the object and must not
    // be followed once the provider has let go.
    auto* watched = new WatchedRadio(destroyedOn);
    core.current = watched;
    watched->title("Playing Now");
    watched->isUserCreated(true);
    oc::TrackSourceRepository(data.db).insert(*watched);
    // Set before the list is requested, so the hub's answer is queued ahead of the Show and the
    // provider already knows the live object when it builds the row.
    feeds->setCore(&core);
    feeds->start();
    feeds->Show(lookupOf(7)); // the worker has taken the hub's answer once this list arrives
    ASSERT_TRUE(until([&] { return !events.finished.empty(); }));
    ASSERT_EQ(events.finished[0].entries.size(), 1u);
    auto* row = dynamic_cast<oc::FeedEntryPersonalRadio*>(events.finished[0].entries[0].get());
    ASSERT_NE(row, nullptr);
    // Loading the row from the database would give a second object with the same id; the address
    // shows that the playing one was used instead.
    EXPECT_EQ(row->EntryPersonalRadio().get(), watched)
        << "the entry of the playing source is the live object";
    // The announced entry holds a reference to the radio, so it has to go before the provider's
    // can be the last one.
    events.finished.clear();
    core.current = nullptr; // the provider holds the last reference now
    feeds->close();
    feeds->setCore(nullptr); // the hub goes with this test
    ASSERT_TRUE(eventually([&] { return destroyedOn.load() != nullptr; }));
    // The last release must not fall on the thread that called close(), so the recorded id has to
    // differ from the test's own.
    EXPECT_NE(destroyedOn.load(), juce::Thread::getCurrentThreadId());
}
} // namespace
