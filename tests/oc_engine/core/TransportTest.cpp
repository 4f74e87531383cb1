#include "EngineFakes.h"

#include <oc_engine/core/TransportImpl.h>

#include <oc_basics/notifiers/IEnvironmentTracker.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

#include <gtest/gtest.h>

using orvane_test::ScriptedLibrary;
using orvane_test::ScriptedList;
using orvane_test::ScriptedMixer;

namespace
{
class NextStreams : public oc::ITransport::Listener
{
public:
    void onTransportNextStreamChanged(oc::IAudioStream2::Ptr c, oc::IAudioStream2::Ptr n) override
    {
        current = c;
        next = n;
        ++count;
    }
    oc::IAudioStream2::Ptr current, next;
    int count = 0;
};

/** Transport on a queue the test drains itself, with a scripted library and mixer: every event is
    delivered by the test, so each step is deterministic. */
class TransportTest : public ::testing::Test
{
protected:
    TransportTest()
    {
        transport = new oc::TransportImpl(queue, *library, mixer, *tracker, *pool);
        transport->addListener(&next, queue);
        queue.synchronize();
    }
    ~TransportTest() override
    {
        transport->removeListener(&next);
        transport->close();
        queue.synchronize();
    }

    /** The library activates the list, the mixer takes the source transport made and reports its stream. */
    oc::IAudioStream2::Ptr activate(const ScriptedList& list, bool play = true)
    {
        library->listener->onLibraryTrackSourceActivated(nullptr, list.source, list.list, play, nullptr,
                                                         false, true);
        return playReported();
    }
    /** The mixer reports as current the stream of the last source it was given. */
    oc::IAudioStream2::Ptr playReported()
    {
        oc::IAudioSource::Ptr source;
        for (auto& call : mixer.take())
            if (call.operation == "source")
                source = call.source;
        auto stream = source != nullptr ? source->getStream() : nullptr;
        mixer.listener->OnCurrentStreamChanged(stream);
        queue.synchronize();
        return stream;
    }

    kt::ManualCallQueue queue{"gui"};
    juce::ReferenceCountedObjectPtr<ScriptedLibrary> library = new ScriptedLibrary();
    ScriptedMixer mixer;
    oc::IEnvironmentTracker::Ptr tracker = oc::IEnvironmentTracker::New();
    oc::BufferPoolHolder::Ptr pool = oc::BufferPoolHolder::New();
    juce::ReferenceCountedObjectPtr<oc::TransportImpl> transport;
    NextStreams next;
};
} // namespace

TEST_F(TransportTest, PlaysTheListsCurrentEntryAndPreparesTheNextAhead)
{
    ScriptedList list(3);
    list.list->setCurrentTrackRef(list.refs[1]);
    auto stream = activate(list);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getITrackRef(), list.ref(1));
    EXPECT_EQ(transport->getCurrentStream(), stream);
    // The stream after it is already made, and the mixer source hears of it.
    ASSERT_NE(transport->getNextStream(), nullptr);
    EXPECT_EQ(transport->getNextStream()->getITrackRef(), list.ref(2));
    EXPECT_EQ(next.current, stream);
    EXPECT_EQ(next.next, transport->getNextStream());

    // Next hands over exactly the prefetched stream, with the pick fades.
    const auto prefetched = transport->getNextStream();
    transport->playNext(false);
    auto calls = mixer.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].source->getStream(), prefetched);
    EXPECT_FLOAT_EQ(calls[0].fadeIn, 0.5f);
    EXPECT_FLOAT_EQ(calls[0].fadeOut, 0.0f);
    EXPECT_TRUE(calls[1].play);
}

TEST_F(TransportTest, NextAndPreviousAtTheEndsOfTheList)
{
    ScriptedList list(2);
    list.list->setCurrentTrackRef(list.refs[1]);
    activate(list);
    // At the last entry nothing is prefetched.
    EXPECT_EQ(transport->getNextStream(), nullptr);
    EXPECT_EQ(next.next, nullptr);
    transport->playNext(false);
    EXPECT_TRUE(mixer.take().empty());

    // Wrapping starts the first entry.
    transport->playNext(true);
    auto first = playReported();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getITrackRef(), list.ref(0));
    // Before the first there is nothing.
    transport->playPrevious();
    EXPECT_TRUE(mixer.take().empty());
    // And after it the second is prefetched again.
    ASSERT_NE(transport->getNextStream(), nullptr);
    EXPECT_EQ(transport->getNextStream()->getITrackRef(), list.ref(1));
}

TEST_F(TransportTest, PreviousPlaysTheEntryBefore)
{
    ScriptedList list(3);
    list.list->setCurrentTrackRef(list.refs[2]);
    activate(list);
    transport->playPrevious();
    auto stream = playReported();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getITrackRef(), list.ref(1));
}

TEST_F(TransportTest, SetPlayWithNothingPlayingStartsTheFirstEntry)
{
    ScriptedList list(2);
    library->listener->onLibraryTrackSourceActivated(nullptr, list.source, list.list, false, nullptr, false,
                                                     true);
    // No current entry on a radio's list: nothing to play yet.
    mixer.listener->OnCurrentStreamChanged(nullptr);
    mixer.take();
    transport->setPlay(true);
    auto stream = playReported();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getITrackRef(), list.ref(0));
}

TEST_F(TransportTest, ATrackOfAnotherSourceIsActivatedThroughTheLibraryFirst)
{
    ScriptedList playing(1), other(2);
    activate(playing);
    transport->setCurrentTrackRef(other.ref(1), 0.5f, 0.0f, true);
    EXPECT_TRUE(mixer.take().empty());
    auto requests = library->take();
    ASSERT_FALSE(requests.empty());
    const auto& request = requests.back();
    EXPECT_EQ(request.operation, "setActive");
    EXPECT_EQ(request.source, other.source);
    EXPECT_TRUE(request.play);
    ASSERT_NE(request.audioSource, nullptr);
    EXPECT_EQ(request.audioSource->getStream()->getITrackRef(), other.ref(1));
}

TEST_F(TransportTest, RemovingThePlayingEntryMovesPlaybackPastTheRemovedOnes)
{
    struct Case
    {
        int playing;
        std::vector<int> removed;
        int expected; // -1: nothing plays any more
        bool moves;
    };
    const Case cases[] = {
        {1, {1, 2, 3}, 4, true}, // the playing entry and the two after it
        {3, {3, 4}, -1, true},   // the last entries
        {1, {3}, 1, false},      // another entry: playback stays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.playing);
        ScriptedList list(5);
        list.list->setCurrentTrackRef(list.refs[(size_t) c.playing]);
        activate(list);
        library->take();
        oc::ILibrary::TrackRefs refs;
        for (int i : c.removed)
            refs.push_back(list.ref(i));
        library->listener->onLibraryWantRemoveTrackRefs(refs);

        auto calls = mixer.take();
        if (c.moves)
        {
            // The new source keeps the play state: no play call of its own.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].operation, "source");
            if (c.expected < 0)
                EXPECT_EQ(calls[0].source, nullptr);
            else
                EXPECT_EQ(calls[0].source->getStream()->getITrackRef(), list.ref(c.expected));
        }
        else
        {
            EXPECT_TRUE(calls.empty());
        }
        // The first phase is always answered, so the library deletes the references.
        auto requests = library->take();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].operation, "delete");
        EXPECT_EQ(requests[0].refs, refs);
    }
}

TEST_F(TransportTest, ANewRecordingStartsAtOnceWhenNothingPlays)
{
    ScriptedList list(0);
    library->listener->onLibraryTrackSourceActivated(nullptr, list.source, list.list, true, nullptr, false,
                                                     true);
    mixer.listener->OnPlayChanged(true);
    mixer.take();

    oc::Track::Ptr track = new oc::Track();
    auto ref = list.list->addTrack(
        track, oc::TrackMedia::New(oc::Radio::Ptr(dynamic_cast<oc::Radio*>(list.source.get())),
                                   "medias/new.mp3", "audio/mpeg"));
    library->listener->onLibraryAddTrackRef(oc::ITrackRef::Ptr(ref.get()));
    auto calls = mixer.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].source->getStream()->getITrackRef(), oc::ITrackRef::Ptr(ref.get()));
    EXPECT_FLOAT_EQ(calls[0].fadeIn, 0.5f);
    EXPECT_TRUE(calls[1].play); // the mixer's play state
}

TEST_F(TransportTest, APickedTrackIsNotReplacedByARecordingAddedBeforeTheMixerReportedIt)
{
    ScriptedList list(2);
    // The user picks an entry of a source that is not active: the library activates it with the pick.
    transport->setCurrentTrackRef(list.ref(1), 0.0f, 0.0f, true);
    auto requests = library->take();
    ASSERT_FALSE(requests.empty());
    ASSERT_NE(requests.back().audioSource, nullptr);
    library->listener->onLibraryTrackSourceActivated(nullptr, list.source, list.list, true,
                                                     requests.back().audioSource, false, true);
    mixer.listener->OnPlayChanged(true);

    // The recorder adds a recording before the mixer has reported the picked stream.
    oc::Track::Ptr track = new oc::Track();
    auto added = list.list->addTrack(
        track, oc::TrackMedia::New(oc::Radio::Ptr(dynamic_cast<oc::Radio*>(list.source.get())),
                                   "medias/new.mp3", "audio/mpeg"));
    library->listener->onLibraryAddTrackRef(oc::ITrackRef::Ptr(added.get()));

    auto stream = playReported();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getITrackRef(), list.ref(1));
    EXPECT_EQ(transport->getCurrentStream(), stream);

    // When that stream has ended with nothing after it, the next recording starts at once again.
    mixer.listener->OnCurrentStreamChanged(nullptr);
    mixer.take();
    auto later = list.list->addTrack(
        track, oc::TrackMedia::New(oc::Radio::Ptr(dynamic_cast<oc::Radio*>(list.source.get())),
                                   "medias/later.mp3", "audio/mpeg"));
    library->listener->onLibraryAddTrackRef(oc::ITrackRef::Ptr(later.get()));
    auto calls = mixer.take();
    ASSERT_FALSE(calls.empty());
    ASSERT_NE(calls[0].source, nullptr);
    EXPECT_EQ(calls[0].source->getStream()->getITrackRef(), oc::ITrackRef::Ptr(later.get()));
}

TEST_F(TransportTest, StopDeactivatesThroughTheLibraryWithPlaySet)
{
    transport->stop();
    auto requests = library->take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "setActive");
    EXPECT_EQ(requests[0].source, nullptr);
    EXPECT_TRUE(requests[0].play);
}

TEST_F(TransportTest, ADeviceErrorPausesAndClosesTheDevice)
{
    mixer.listener->OnAudioMixerDeviceError("gone");
    auto calls = mixer.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "play");
    EXPECT_FALSE(calls[0].play);
    EXPECT_EQ(calls[1].operation, "stopDevice");
}

TEST_F(TransportTest, CloseUnregistersAndDropsEveryStream)
{
    ScriptedList list(2);
    activate(list);
    transport->close();
    EXPECT_EQ(library->listener, nullptr);
    EXPECT_EQ(mixer.listener, nullptr);
    EXPECT_EQ(transport->getCurrentStream(), nullptr);
    EXPECT_EQ(transport->getNextStream(), nullptr);
    EXPECT_EQ(transport->getCurrentTrackList(), nullptr);
}

TEST(TransportPlayStatus, ThresholdsOfListening)
{
    struct Case
    {
        int status;
        double seconds; // listened from the in point
        double length;  // out - in, seconds
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 95, 300, {2}},   // 90 s make it played
        {0, 10, 60, {1}},    // 3 s make it started
        {0, 31, 60, {1, 2}}, // past half of it: started, then played
        {0, 2, 60, {}},      // too short
        {1, 10, 60, {}},     // already started
        {2, 95, 300, {}},    // already played
        {0, 29, 60, {1}},    // just under half
        {0, 10, 0, {1}},     // no known length: no half rule
    };
    const juce::int64 rate = 44100, in = 1000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.status) + " " + juce::String(c.seconds) + " " + juce::String(c.length));
        juce::ReferenceCountedObjectPtr<ScriptedLibrary> library = new ScriptedLibrary();
        auto medium = oc::TrackMedia::New(oc::Radio::New(), "medias/a.mp3", "audio/mpeg");
        medium->setPlayStatus(c.status);
        oc::TransportImpl::updatePlayStatus(*library, oc::ITrackMedia::Ptr(medium.get()),
                                            in + juce::int64(c.seconds * rate), in,
                                            in + juce::int64(c.length * rate), rate);
        std::vector<int> got;
        for (auto& r : library->take())
            got.push_back(r.status);
        EXPECT_EQ(got, c.expected);
    }
    // A position before the in point or an unknown rate tells nothing.
    juce::ReferenceCountedObjectPtr<ScriptedLibrary> library = new ScriptedLibrary();
    auto medium = oc::TrackMedia::New(oc::Radio::New(), "medias/a.mp3", "audio/mpeg");
    oc::TransportImpl::updatePlayStatus(*library, oc::ITrackMedia::Ptr(medium.get()), 10, 100, 1000000, rate);
    oc::TransportImpl::updatePlayStatus(*library, oc::ITrackMedia::Ptr(medium.get()), 1000000, 0, 2000000, 0);
    EXPECT_TRUE(library->take().empty());
}
