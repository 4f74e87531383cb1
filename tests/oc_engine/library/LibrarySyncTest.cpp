/*
 * Checks how stations and personal radios delivered by a server are merged into the stored ones.
 * Small helpers build a result node, sync() passes it to syncRadioState(), and the library edits
 * the children of that same node, so a test reads the outcome from the node it sent in. Matching
 * goes by server ID: a known entry is replaced by the stored object, an unknown one is stored as
 * delivered, and a malformed one is dropped. The tests then compare object identity, the recorded
 * events and the rows found through the seeding connection.
 */
#include "common/engine/LibraryFixture.h"

#include <oc_data/nodes/OVNode.h>

using orvane_test::LibraryFixture;

namespace
{
// Builds a station the way a server delivers it, with a server ID but no row ID. The fixed bitrate
// of 128 and the default genre "Pop" matter: seeded rows are set to the same values when a test
// needs a station to count as unchanged.
oc::Radio::Ptr serverStation(juce::int64 serverID, const juce::String& name, const juce::String& genres = "Pop")
{
    auto radio = oc::Radio::New();
    radio->setServerID(serverID);
    radio->setName(name);
    radio->setGenres(genres);
    radio->Bitrate(128);
    return radio;
}

oc::OVPersonalRadio::Ptr serverList(juce::int64 serverID, const juce::String& name,
                                    const std::vector<oc::Radio::Ptr>& feeds)
{
    auto personalRadio = oc::OVPersonalRadio::New();
    personalRadio->setServerID(serverID);
    personalRadio->setName(name);
    for (const auto& feed : feeds)
        personalRadio->addFeed(feed);
    return personalRadio;
}

// Wraps payloads as children in the given order. After a sync the same node holds the merged rows,
// so entries that were dropped shift the later ones forward.
oc::OVNode::Ptr resultNode(const std::vector<oc::OVNodeData::Ptr>& payloads)
{
    auto node = oc::OVNode::New(oc::OVNodeData::New(11, "results", {}, {}, {}));
    for (const auto& payload : payloads)
        node->addChild(oc::OVNode::New(payload));
    return node;
}

// Returns the payload objects themselves, which lets a test tell by pointer whether a delivered
// object stayed or gave way to the stored one.
std::vector<oc::OVNodeData::Ptr> payloadsOf(const oc::OVNode::Ptr& node)
{
    std::vector<oc::OVNodeData::Ptr> result;
    for (auto& child : node->getChildren())
        result.push_back(child.getOVNodeData());
    return result;
}

// Keeps the feed order, so joining the names also checks the sequence.
juce::StringArray feedNames(const oc::OVPersonalRadio& personalRadio)
{
    juce::StringArray names;
    for (const auto& feed : personalRadio.getFeeds())
        names.add(feed->getName());
    return names;
}
} // namespace

class LibrarySyncTest : public LibraryFixture
{
protected:
    /** Runs a synchronisation and checks the answer carries the caller's context and nodes. */
    void sync(const oc::OVNode::Ptr& results)
    {
        // Clearing first means that counts taken after sync() belong to this run alone.
        recorder->clear();
        int context = 0;
        // The query node is a separate object from the results, so a mix-up of the two in the
        // answer would show.
        oc::IOVNode::Ptr requested = oc::OVNode::New(oc::OVNodeData::New(11, "query", {}, {}, {})).get();
        library->syncRadioState(&context, requested, results.get());
        auto answer = expectEvent("onLibraryNodePrepared");
        EXPECT_EQ(answer.context, &context);
        EXPECT_EQ(answer.node, requested);
        EXPECT_EQ(answer.prepared.get(), results.get());
        // Callers count events right afterwards, some expecting none, so late ones must have
        // arrived by then.
        settle();
    }

    int count(const juce::String& sql) { return seed().db->ExecGetCount(sql); }
};

TEST_F(LibrarySyncTest, StationsMapOntoTheStoredObjectKeepingTheUsersState)
{
    auto& s = seed();
    const auto favouriteID = s.addRadio("Old Name", 100);
    // The row gets user state that a server delivery does not carry: started, favourite and last
    // activity. Name and genres differ from what is delivered for server ID 100 below.
    s.db->ExecNonQuery("UPDATE Radio SET UserStarted=1, Favorite=1, LastFeedActivity=1000, Genres='Pop', Bitrate=128 "
                       "WHERE RadioID=" + juce::String(favouriteID));
    const auto sameID = s.addRadio("Same", 101);
    // Together with the name this makes the row equal to serverStation(101, "Same"), so syncing it
    // must not announce a change.
    s.db->ExecNonQuery("UPDATE Radio SET Genres='Pop', Bitrate=128 WHERE RadioID=" + juce::String(sameID));
    openLibrary();

    auto renamed = serverStation(100, "New Name", "Jazz");
    auto unseen = serverStation(102, "Fresh");
    auto results = resultNode({renamed.get(), serverStation(101, "Same").get(), unseen.get()});
    sync(results);

    auto rows = payloadsOf(results);
    ASSERT_EQ(rows.size(), 3u);
    auto stored = dynamic_cast<oc::Radio*>(rows[0].get());
    ASSERT_NE(stored, nullptr);
    // The delivered object has been replaced in the node by the stored one: another pointer, with
    // the seeded row ID.
    EXPECT_NE(stored, renamed.get());
    EXPECT_EQ(stored->getID(), favouriteID);
    EXPECT_EQ(stored->getName(), "New Name");
    EXPECT_EQ(stored->getGenres(), "Jazz");
    EXPECT_TRUE(stored->getFavorite());
    EXPECT_TRUE(stored->getUserStarted());
    // The column holds seconds and the time object reports milliseconds, so 1000 becomes 1000 *
    // 1000 = 1,000,000.
    EXPECT_EQ(stored->getLastFeedActivity().toMilliseconds(), 1000 * 1000);

    // Only the changed station is announced; the new one is stored as delivered and stays the row.
    EXPECT_EQ(recorder->count("onLibraryDataChanged"), 1);
    EXPECT_EQ(rows[2].get(), unseen.get());
    // Storing gave the delivered object its row ID, which serverStation() had not set.
    EXPECT_GT(unseen->getID(), 0);
    EXPECT_FALSE(unseen->getFavorite());

    // Syncing the same answer again stores nothing twice and announces nothing.
    auto again = resultNode({serverStation(100, "New Name", "Jazz").get(), serverStation(102, "Fresh").get()});
    sync(again);
    EXPECT_EQ(recorder->count("onLibraryDataChanged"), 0);
    // The second delivery brought a new object for server ID 102, yet the row is the object kept
    // from the first sync. Both answers thus share one station object.
    EXPECT_EQ(payloadsOf(again)[1].get(), unseen.get());

    closeLibrary();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE ServerID=102"), 1);
    // A single row combines the server's new name with the user's old state, which shows that the
    // row was updated and not replaced.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE ServerID=100 AND Name='New Name' AND Favorite=1 "
                    "AND UserStarted=1 AND LastFeedActivity=1000"),
              1);
}

TEST_F(LibrarySyncTest, MalformedEntriesAreSkippedAndNeverTouchTheUsersStations)
{
    // This row has server ID 0, the same value the "Hijack" station carries. Matching on 0 would
    // overwrite the user's own entry.
    const auto mine = seed().addRadio("Typed In", 0);
    openLibrary();

    auto valid = serverStation(7, "Valid");
    auto noID = serverStation(0, "Hijack");
    auto negative = serverStation(-3, "Negative");
    // Of the five entries one is usable. The others have a server ID of zero, a negative one, a
    // payload that is not a station, and a list without an ID.
    auto results = resultNode({noID.get(), valid.get(), negative.get(),
                               oc::OVNodeData::New(1, "a station that is no station", {}, {}, {}),
                               serverList(0, "Broken list", {}).get()});
    sync(results);

    auto rows = payloadsOf(results);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].get(), valid.get());

    // A directory station without an id is refused on its own path too.
    library->insertOrUpdateRadioStation(serverStation(0, "Hijack"));
    expectEvent("onLibraryRequestFailed");

    closeLibrary();
    // The two rows are the typed-in station and "Valid"; neither the sync nor the direct insert
    // added another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE RadioID=" + juce::String(mine) + " AND Name='Typed In'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadio"), 0);
}

TEST_F(LibrarySyncTest, PersonalRadiosKeepTheUsersFeedsOrFollowTheServer)
{
    auto& s = seed();
    const auto a = s.addRadio("A", 1);
    const auto b = s.addRadio("B", 2);
    s.addRadio("C", 3);
    const auto kept = s.addPersonalRadio("Mine");
    const auto followed = s.addPersonalRadio("Theirs");
    // UserStarted=1 is what sets this list apart from the next one: its name and feeds belong to
    // the user and must survive the sync.
    s.db->ExecNonQuery("UPDATE PersonalRadio SET ServerID=50, UserStarted=1 WHERE PersonalRadioID=" + juce::String(kept));
    s.db->ExecNonQuery("UPDATE PersonalRadio SET ServerID=60 WHERE PersonalRadioID=" + juce::String(followed));
    // Seeds "Mine" with feed A and "Theirs" with A and B. Naming std::pair in the first element
    // fixes the type for the bare braces after it.
    for (auto [list, radio] : {std::pair{kept, a}, {followed, a}, {followed, b}})
        s.db->ExecNonQuery("INSERT INTO PersonalRadioFeed (PersonalRadioID, FeedID, FeedKind) VALUES (" + juce::String(list)
                           + ", " + juce::String(radio) + ", 1)");
    openLibrary();

    // Covers three cases: a user's list with another name and feed, a followed list going from A,B
    // to B,C,D, and a list not stored yet. Station 4 is also new and appears only as a feed.
    auto results = resultNode({serverList(50, "Renamed", {serverStation(3, "C")}).get(),
                               serverList(60, "Theirs", {serverStation(2, "B"), serverStation(3, "C"),
                                                         serverStation(4, "D")})
                                   .get(),
                               serverList(70, "Brand new", {serverStation(1, "A")}).get()});
    sync(results);
    auto rows = payloadsOf(results);
    ASSERT_EQ(rows.size(), 3u);

    auto mineRow = dynamic_cast<oc::OVPersonalRadio*>(rows[0].get());
    ASSERT_NE(mineRow, nullptr);
    EXPECT_EQ(mineRow->getID(), kept);
    // Neither the delivered name "Renamed" nor the delivered feed C has reached the user's list.
    EXPECT_EQ(mineRow->getName(), "Mine");
    EXPECT_EQ(feedNames(*mineRow).joinIntoString(","), "A");

    auto theirs = dynamic_cast<oc::OVPersonalRadio*>(rows[1].get());
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->getID(), followed);
    EXPECT_EQ(feedNames(*theirs).joinIntoString(","), "B,C,D");
    // For "Theirs" C and D are added, A is removed, and B, present before and after, is not
    // announced. The totals also show that the other two lists send no feed events.
    EXPECT_EQ(recorder->count("onLibraryAddFeed"), 2);
    EXPECT_EQ(recorder->count("onLibraryRemoveFeed"), 1);
    EXPECT_EQ(recorder->waitFor("onLibraryRemoveFeed")->radio->getName(), "A");

    auto fresh = dynamic_cast<oc::OVPersonalRadio*>(rows[2].get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->getID(), 0);
    // The feed of the new list is the stored station object itself.
    ASSERT_EQ(fresh->getFeedCount(), 1);
    // The delivered feed had no row ID, so finding the seeded one here means it was mapped to the
    // stored station A.
    EXPECT_EQ(fresh->getFeeds()[0]->getID(), a);

    closeLibrary();
    // Station D came in only as a feed, yet it needs its own row in Radio for the feed to refer
    // to.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE ServerID=4"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadioFeed WHERE PersonalRadioID=" + juce::String(followed)), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonalRadioFeed WHERE PersonalRadioID=" + juce::String(kept)), 1);
}

TEST_F(LibrarySyncTest, InsertOrUpdateAnnouncesOnceUnchangedAndTwiceChanged)
{
    const auto id = seed().addRadio("Same", 9);
    seed().db->ExecNonQuery("UPDATE Radio SET Genres='Pop', Bitrate=128 WHERE RadioID=" + juce::String(id));
    openLibrary();

    // The order of the cases matters. "Same" equals the seeded row and leaves it as it is, so
    // "Other" then differs in the name alone and brings the second event.
    const struct
    {
        const char* name;
        int changedEvents;
    } cases[] = {{"Same", 1}, {"Other", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder->clear();
        library->insertOrUpdateRadioStation(serverStation(9, c.name));
        // An exact count is wanted, so the test waits for everything to finish instead of for the
        // first event.
        settle();
        EXPECT_EQ(recorder->count("onLibraryDataChanged"), c.changedEvents);
        EXPECT_EQ(recorder->count("onLibraryDataAdded"), 0);
    }
    recorder->clear();
    library->insertOrUpdateRadioStation(serverStation(10, "New"));
    EXPECT_EQ(expectEvent("onLibraryDataAdded").data->getName(), "New");
}

TEST_F(LibrarySyncTest, APageIsStoredWholeOrNotAtAllAndARefusedPageLeavesNoStationBehind)
{
    // The database refuses one station of the page, as a full disk would refuse the commit.
    seed().db->ExecNonQuery("CREATE TRIGGER refuse BEFORE INSERT ON Radio WHEN NEW.Name = 'Refused' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    openLibrary();

    // The good station comes first in the page, so there is something to undo when the second is
    // refused.
    auto first = serverStation(300, "First"), refused = serverStation(301, "Refused");
    recorder->clear();
    int context = 0;
    oc::IOVNode::Ptr requested = oc::OVNode::New(oc::OVNodeData::New(11, "query", {}, {}, {})).get();
    // The sync() helper does not fit here, since it expects the results node back and a refused
    // page is answered with null.
    library->syncRadioState(&context, requested, resultNode({first.get(), refused.get()}).get());
    expectEvent("onLibraryRequestFailed");
    auto answer = expectEvent("onLibraryNodePrepared");
    EXPECT_EQ(answer.prepared, nullptr);
    settle();
    // The station stored before the refused one went with the rollback and claims no row.
    EXPECT_EQ(first->getID(), 0);
    // Neither server ID has a row, so the failure took back the whole page and not just the
    // refused station.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE ServerID IN (300, 301)"), 0);

    // The next answer stores it afresh.
    auto again = resultNode({serverStation(300, "First").get()});
    sync(again);
    // The vector is a temporary, but the node in "again" still holds the payload, so the raw
    // pointer stays usable to the end of the test.
    auto stored = dynamic_cast<oc::Radio*>(payloadsOf(again)[0].get());
    ASSERT_NE(stored, nullptr);
    EXPECT_GT(stored->getID(), 0);
    closeLibrary();
    // Looking for the object's own row ID proves that it names the row really written, not one
    // left over from the rollback.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Radio WHERE ServerID=300 AND RadioID=" + juce::String(stored->getID())),
              1);
}
