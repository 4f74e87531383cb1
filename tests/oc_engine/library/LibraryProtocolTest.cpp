/*
 * Exercises the library's asynchronous contract: requests are plain method calls, and their
 * outcome comes back later as events. Most events are collected by the fixture's recorder, while
 * two tests register listeners on queues they drain by hand to see when a call is delivered. A
 * test usually seeds the database, opens the library, issues requests, waits with expectEvent() or
 * waitFor(), and calls settle() before it checks exact counts or missing events. Failed opens,
 * failing SQL and null arguments are covered as well, and there each request must still be
 * answered or reported as failed.
 */
#include "common/engine/LibraryFixture.h"

#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/settings/Options.h>

using orvane_test::LibraryFixture;

namespace
{
/** Counts what reaches it; used on a queue the test drains by hand. */
struct CountingListener : oc::ILibrary::Listener
{
    // Entries stay in order of arrival, so one comparison checks both which calls came and their
    // sequence.
    juce::StringArray events;
    void onLibraryLoaded() override { events.add("loaded"); }
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source, oc::TrackList::Ptr, bool,
                                       oc::IAudioSource::Ptr, bool, bool) override
    {
        // Telling a null source apart matters because a listener that registers while nothing is
        // active is still sent an activation, just without a source.
        events.add(source == nullptr ? "activated(null)" : "activated");
    }
    void onLibraryTrackSourcePrepared(void* context, oc::IOVNode::Ptr, oc::OVTrackSource::Ptr,
                                      oc::TrackList::Ptr) override
    {
        // The pointer is stored and compared but not dereferenced; its identity is all that
        // counts.
        contexts.push_back(context);
    }
    std::vector<void*> contexts;
};
} // namespace

class LibraryProtocolTest : public LibraryFixture
{
};

TEST_F(LibraryProtocolTest, EveryListenerHearsLoadedExactlyOnceWhenEverItRegisters)
{
    // Listeners registered right after creation race the opening of the database: the early ones hear
    // only that it loaded, the late ones that and the (empty) active source, each exactly once.
    for (int round = 0; round < 20; ++round)
    {
        // Nothing waits between construction and registration, so the recorder may come before or
        // after the end of the opening. Twenty rounds give both orders a chance.
        library = new oc::LibraryImp(databaseFile().getFullPathName(), *vote, {});
        recorder = std::make_unique<oc::LibraryEventRecorder>(library.get());
        expectEvent("onLibraryLoaded");
        // The awaited event may be followed by an activation or by a wrong second "loaded";
        // settling first gets them into the names read next.
        settle();
        const auto names = recorder->getNames();
        // Whole lists are compared, so a repeated event or a swapped order fails, not just a
        // missing one.
        EXPECT_TRUE(names == juce::StringArray({"onLibraryLoaded"}) ||
                    names == juce::StringArray({"onLibraryLoaded", "onLibraryTrackSourceActivated"}))
            << names.joinIntoString(",");
        closeLibrary();
    }
}

TEST_F(LibraryProtocolTest, ListenerAddedLaterGetsTheStateQueuedToItAloneNeverCalledDirectly)
{
    openLibrary();
    kt::ManualCallQueue queue("test");
    CountingListener late;
    // The listener is tied to the queue given here, and its calls wait there until the test drains
    // it.
    library->addListener(&late, queue);
    // Even with nothing in between, the library never runs listener code inside its own operation.
    EXPECT_TRUE(late.events.isEmpty());
    queue.synchronize();
    // No source was activated in this test, so the state consists of "loaded" followed by an
    // activation with a null source, in that order.
    EXPECT_EQ(late.events, juce::StringArray({"loaded", "activated(null)"}));

    settle();
    EXPECT_EQ(recorder->count("onLibraryLoaded"), 0) << "the others hear nothing of it";
    EXPECT_EQ(recorder->count("onLibraryTrackSourceActivated"), 0);
    // The listener lives on this function's stack and has to be unregistered before it goes out of
    // scope.
    library->removeListener(&late);
}

TEST_F(LibraryProtocolTest, ContextComesBackUnchangedAndEachListenerKnowsItsOwnAnswers)
{
    const auto playlistID = seed().addPlaylist("Mine");
    openLibrary();
    kt::ManualCallQueue queueA("a"), queueB("b");
    CountingListener a, b;
    library->addListener(&a, queueA);
    library->addListener(&b, queueB);

    // The two integers merely supply distinct addresses; their values play no part.
    int contextA = 0, contextB = 0;
    library->setActive(playlistID, 5, false, false, true);
    // Taking the source from the event means the next request names the very object the library
    // delivered, which is what the answer is compared with below.
    auto source = expectEvent("onLibraryTrackSourceActivated").source;
    library->getTrackSource(&contextA, source);
    // This node carries plain node data and no track source, so its answer must hold a null source
    // and a null list but still the caller's context.
    library->getTrackSource(&contextB, oc::IOVNode::Ptr(oc::OVNode::New(oc::OVNodeData::New(3, "", "", "", "")).get()));
    expectEvent("onLibraryTrackSourcePrepared", 2);
    settle();
    // Draining comes after settle(), when both answers have already been queued for the two
    // listeners.
    queueA.synchronize();
    queueB.synchronize();

    // Both listeners receive both answers in the order of the requests. The context is what lets a
    // listener pick out the one it asked for.
    ASSERT_EQ(a.contexts, std::vector<void*>({&contextA, &contextB}));
    EXPECT_EQ(b.contexts, a.contexts);
    auto answers = recorder->getEvents();
    int mine = 0;
    for (const auto& e : answers)
        if (e.name == "onLibraryTrackSourcePrepared" && e.context == &contextA)
        {
            ++mine;
            EXPECT_EQ(e.source, source);
            EXPECT_NE(e.list, nullptr);
        }
        else if (e.name == "onLibraryTrackSourcePrepared")
        {
            EXPECT_EQ(e.context, &contextB);
            EXPECT_EQ(e.source, nullptr);
            EXPECT_EQ(e.list, nullptr);
        }
    // Without this count the loop would pass even if no answer with contextA had been recorded.
    EXPECT_EQ(mine, 1);
    library->removeListener(&a);
    library->removeListener(&b);
}

TEST_F(LibraryProtocolTest, OperationsCalledRightAfterCreationRunAfterTheOpenInOrder)
{
    const auto first = seed().addPlaylist("First");
    const auto second = seed().addPlaylist("Second");
    library = new oc::LibraryImp(databaseFile().getFullPathName(), *vote, {});
    // These requests are made without waiting for the database; they have to queue behind the
    // opening instead of failing or being dropped.
    library->setActive(first, 5, false, false, true);
    library->setActive(second, 5, false, false, true);
    recorder = std::make_unique<oc::LibraryEventRecorder>(library.get());
    expectEvent("onLibraryTrackSourceActivated", 2);
    settle();
    auto events = recorder->getEvents();
    std::vector<juce::int64> activated;
    for (const auto& e : events)
        if (e.name == "onLibraryTrackSourceActivated" && e.source != nullptr)
            activated.push_back(e.source->getID());
    // The recorder may register after the first activation and then hears the state instead.
    ASSERT_FALSE(activated.empty());
    // The last activation heard has to be the second playlist; had the two requests changed
    // places, it would be the first.
    EXPECT_EQ(activated.back(), second);
    EXPECT_EQ(oc::Options::CurrentTrackSourceID(), second);
}

TEST_F(LibraryProtocolTest, DatabaseThatCannotBeOpenedLeavesTheLibraryNotLoadedAndFailsEveryRequest)
{
    // A folder where the database file should be: SQLite cannot open it.
    auto blocked = temp.getChild("blocked.db");
    blocked.createDirectory();
    library = new oc::LibraryImp(blocked.getFullPathName(), *vote, {});
    recorder = std::make_unique<oc::LibraryEventRecorder>(library.get());
    ASSERT_TRUE(recorder->waitFor("onLibraryLoadFailed").has_value());

    int context = 0;
    // Each kind of request fails in its own way: the first two still send their normal answer,
    // with nothing in it, while the append is looked for only among the failures.
    library->getTrackSource(&context, oc::IOVNode::Ptr());
    library->resumeLastTrackSource(false, false, false);
    library->appendTracks({}, oc::OVPlaylist::New().get(), false, true);
    // The fixed nodes still answer.
    EXPECT_NE(library->getFavoritesNode(), nullptr);

    auto resumed = recorder->waitFor("onLibraryTrackSourceResumed");
    // The assertion stops the test before an empty optional would be dereferenced.
    ASSERT_TRUE(resumed.has_value());
    EXPECT_EQ(resumed->source, nullptr);
    auto prepared = recorder->waitFor("onLibraryTrackSourcePrepared");
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(prepared->context, &context);
    // One failure is due for each of the three requests above, including the two that were also
    // answered.
    ASSERT_TRUE(recorder->waitFor("onLibraryRequestFailed", 3).has_value());
    EXPECT_EQ(recorder->count("onLibraryLoaded"), 0);
    // The ReadAccess temporary lives until the end of this statement, so the flag is read while
    // that access object still exists.
    EXPECT_FALSE(oc::Library::SharedState::ReadAccess(library->getSharedState())->loaded);
}

TEST_F(LibraryProtocolTest, FailingStatementFailsOnlyThatRequestAndTheThreadGoesOn)
{
    const auto playlistID = seed().addPlaylist("Mine");
    openLibrary();
    // Another connection takes the table away under the library.
    seed().db->ExecNonQuery("DROP TABLE TrackList");
    library->setActive(playlistID, 5, false, false, true);
    auto failed = expectEvent("onLibraryRequestFailed");
    // The failure names the request it belongs to and passes on the database's message, here
    // recognised by the name of the missing table.
    EXPECT_EQ(failed.operation, "setActive");
    EXPECT_TRUE(failed.message.containsIgnoreCase("TrackList")) << failed.message;

    int context = 0;
    // A further request with its own context shows that the library thread outlived the failing
    // statement.
    library->getTrackSource(&context, oc::IOVNode::Ptr());
    auto answer = expectEvent("onLibraryTrackSourcePrepared");
    EXPECT_EQ(answer.context, &context);
}

TEST_F(LibraryProtocolTest, MissingSourceFailsTheRequestInsteadOfTheThread)
{
    openLibrary();
    int context = 0;
    // All three calls lack a source. The first owes its caller an answer, which must come back
    // with the context and a null list.
    library->getTrackSource(&context, oc::OVTrackSource::Ptr());
    library->appendTracks({}, nullptr, false, true);
    library->appendTracksAskOnDuplicates({}, nullptr, false);
    auto prepared = expectEvent("onLibraryTrackSourcePrepared");
    EXPECT_EQ(prepared.context, &context);
    EXPECT_EQ(prepared.list, nullptr);
    // The count of three includes getTrackSource(), which reports a failure in addition to its
    // answer.
    expectEvent("onLibraryRequestFailed", 3);

    // The thread still serves.
    library->resumeLastTrackSource(false, false, false);
    expectEvent("onLibraryTrackSourceResumed");
}
