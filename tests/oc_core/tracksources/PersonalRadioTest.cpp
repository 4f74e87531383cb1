/*
 * Tests the personal radio first as a pure decision, then as a running object on fake services.
 * The table test feeds conditions to PersonalRadio::decide and compares the resulting state and
 * actions. The RunningRadio tests store and wire a radio, add sources, start it and wait for its
 * first pass; then they wake a source or change a service and poll until the announced events show
 * the effect. The polling is needed because the radio reacts in its own time, not within the call
 * that triggers it.
 */
#include "RadioRig.h"

#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/entities/RadioSourceQueueRepository.h>
#include <oc_core/radiosources/StationRadioSource.h>

namespace
{
using namespace orvane_test;
using oc::IPersonalRadio;
using oc::PersonalRadio;
using oc::TrackSourceRepository;

TEST(PersonalRadioDecision, StateAndSourcesFollowModeNetworkActivityAndStorage)
{
    struct Case
    {
        const char* what;
        PersonalRadio::Conditions c;
        IPersonalRadio::State state;
        bool start, stop, stopDevice;
    };
    // Builds conditions under which recording is allowed and wanted, then applies one change, so a
    // case names only what differs. Fields not set here, such as sourcesPaused, foreground and
    // recordingMode, keep the defaults of Conditions; the cases called "running" therefore clear
    // sourcesPaused themselves.
    const auto when = [](auto change)
    {
        PersonalRadio::Conditions c;
        c.wifi = true;
        c.wifiRecordingOnly = true;
        c.storageAvailable = true;
        c.needsMedia = true;
        c.playlistFull = false;
        change(c);
        return c;
    };
    using C = PersonalRadio::Conditions;
    // Start and stop are transitions: a paused radio with recording off gets neither, a running
    // one gets stop. Being enough ahead has two thresholds. With needsMedia false and room left, a
    // running radio goes on recording while a paused one stays paused; it is stopped only once
    // playlistFull is set too. This keeps the sources from switching on and off around one limit.
    // The device is stopped only in the case that is idle in the background.
    const Case cases[] = {
        {"paused, all allowed", when([](C&) {}), IPersonalRadio::eRecording, true, false, false},
        {"mobile data only, Wi-Fi only", when([](C& c) { c.wifi = false, c.wwan = true; }),
         IPersonalRadio::eNoNetwork, false, false, false},
        {"mobile data allowed",
         when([](C& c) { c.wifi = false, c.wwan = true, c.wifiRecordingOnly = false; }),
         IPersonalRadio::eRecording, true, false, false},
        {"running, Wi-Fi lost", when([](C& c) { c.wifi = false, c.wwan = true, c.sourcesPaused = false; }),
         IPersonalRadio::eNoNetwork, false, true, false},
        {"running, recording off", when([](C& c) { c.recordingMode = 2, c.sourcesPaused = false; }),
         IPersonalRadio::eRecordingOff, false, true, false},
        {"paused, recording off", when([](C& c) { c.recordingMode = 2; }), IPersonalRadio::eRecordingOff,
         false, false, false},
        {"running, idle in the background",
         when([](C& c) { c.foreground = false, c.playing = false, c.sourcesPaused = false; }),
         IPersonalRadio::eSourcesPaused, false, true, true},
        {"running, background, always on",
         when([](C& c) { c.recordingMode = 1, c.foreground = false, c.sourcesPaused = false; }),
         IPersonalRadio::eRecording, false, false, false},
        {"running, storage low", when([](C& c) { c.storageAvailable = false, c.sourcesPaused = false; }),
         IPersonalRadio::eNoStorage, false, true, false},
        {"running, playing, enough ahead and full",
         when([](C& c)
              { c.needsMedia = false, c.playlistFull = true, c.playing = true, c.sourcesPaused = false; }),
         IPersonalRadio::eSourcesPaused, false, true, false},
        {"running, enough ahead, room left",
         when([](C& c) { c.needsMedia = false, c.sourcesPaused = false; }), IPersonalRadio::eRecording, false,
         false, false},
        {"paused, enough ahead", when([](C& c) { c.needsMedia = false; }), IPersonalRadio::eSourcesPaused,
         false, false, false},
    };
    for (const auto& c : cases)
    {
        // decide is static and sees nothing but the conditions, so the table needs no radio,
        // services or waiting.
        const auto d = PersonalRadio::decide(c.c);
        EXPECT_EQ(d.state, c.state) << c.what;
        EXPECT_EQ(d.startSources, c.start) << c.what;
        EXPECT_EQ(d.stopSources, c.stop) << c.what;
        EXPECT_EQ(d.stopDevice, c.stopDevice) << c.what;
    }
}

class RunningRadio : public RadioRig
{
protected:
    MeasuredRadio::Ptr stored(bool userCreated = true)
    {
        MeasuredRadio::Ptr radio = new MeasuredRadio();
        radio->title("My Mix");
        radio->isUserCreated(userCreated);
        // Inserted before any source is added, because the links that addSource stores refer to
        // the radio's TrackSourceID.
        TrackSourceRepository(data.db).insert(*radio);
        wire(*radio);
        return radio;
    }

    /** Starts the radio and waits for its first idle pass, after which a wake fills its playlist. */
    void startAndSettle(PersonalRadio& radio, bool play = false)
    {
        radio.start(play);
        // A failed ASSERT leaves only this helper, so the calling test goes on after it.
        ASSERT_TRUE(eventually([&] { return !radio.stopped(); }));
    }

    // Counts the stored links between this radio and its sources, which can differ from
    // sourcesCount, the number held in memory.
    int links(const oc::ITrackSource& radio)
    {
        return countOf(*data.db, "SELECT COUNT(*) FROM PersonalRadioRadioSource WHERE TrackSourceID = " +
                                     juce::String(radio.trackSourceID()));
    }
};

TEST_F(RunningRadio, FillsInRotationSkipsDeletableMediaAndPlaysTheFirstEntryPaused)
{
    auto radio = stored();
    FakeRadioSource::Ptr one = new FakeRadioSource(1), two = new FakeRadioSource(2),
                         three = new FakeRadioSource(3);
    // The order matters: three is added last and so opens the rotation checked below.
    for (auto& source : {one, two, three})
        radio->addSource(source);
    one->give(song("A1"));
    one->give(song("A2"));
    auto gone = song("Deleted One");
    gone->Deleted(true);
    two->give(gone);
    three->give(song("C1"));
    three->give(song("C2"));

    startAndSettle(*radio);
    // The wake is held back until sources run, so that it meets a radio that has already decided
    // to record.
    ASSERT_TRUE(until([&] { return one->running && three->running; }));
    one->wake();
    // Five songs were given and the deleted one is left out, which makes four.
    ASSERT_TRUE(
        until([&] { return events.lastPlaylist() != nullptr && events.lastPlaylist()->EntryCount() == 4; }));
    // The source added last is asked first; each answer moves the rotation on.
    EXPECT_EQ(titles(*events.lastPlaylist()), (std::vector<juce::String>{"C1", "A1", "C2", "A2"}));

    // The fake mixer is asked directly, so this wait does not need to drain the listener queue.
    ASSERT_TRUE(eventually([&] { return mixer->sourceCount() >= 1 && mixer->lastSource() != nullptr; }))
        << "the first fill plays the first entry";
    EXPECT_FALSE(mixer->playing) << "and keeps it paused while the mixer does not play";
    radio->stop();
}

TEST_F(RunningRadio, AddingTheSameStationTwiceKeepsOneSourceAndOneLink)
{
    oc::RadioRepository radios;
    radios.Init(data.db);
    auto station = storedStation(radios, "Station Gamma", 601);
    auto radio = stored();
    // Two separate source objects for one station: the radio has to recognise the station, since
    // comparing the pointers would let both in.
    radio->addSource(new oc::StationRadioSource(station));
    radio->addSource(new oc::StationRadioSource(station));
    EXPECT_EQ(radio->sourcesCount(), 1u);
    EXPECT_EQ(links(*radio), 1);
    ASSERT_TRUE(until([&] { return events.sourceLists.size() >= 2; }));
    // The 0 comes from wiring the radio while it had no source, the 1 from the first add.
    EXPECT_EQ(events.sourceLists, (std::vector<size_t>{0, 1})) << "the second add announces nothing";
    radios.Close();
}

TEST(StationRadioSource, ARadioThatRegistersOnEveryResumeIsHeardOnceAndGoneAfterOneRemoval)
{
    // A personal radio adds itself to its sources each time it resumes them and removes itself once when
    // it stops: a second entry would outlive the radio and call it after it is gone.
    struct Heard : oc::IRadioSource::Listener
    {
        int newMedia = 0;
        void OnRadioSourceNewMedia(oc::IRadioSource::Ptr) override { ++newMedia; }
        void OnRadioSourceMediaFinished(oc::Media::Ptr) override {}
        void OnRadioSourceStateChanged(oc::IRadioSource::Ptr, oc::IRadioSource::eState,
                                       oc::IRadioSource::eState) override
        {
        }
    } radio;
    TestQueue queue;
    oc::StationRadioSource::Ptr source = new oc::StationRadioSource(oc::Radio::New());
    source->addListener(&radio, queue);
    source->addListener(&radio, queue); // resumed after a pause
    source->mediaQueued();
    queue.synchronize();
    // Two entries for the same listener would have made this 2.
    EXPECT_EQ(radio.newMedia, 1);

    source->removeListener(&radio);
    // If the second registration had made an entry of its own, it would survive the single removal
    // and raise the count here.
    source->mediaQueued();
    queue.synchronize();
    EXPECT_EQ(radio.newMedia, 1) << "the stopped radio is still called";
}

TEST_F(RunningRadio, AStoredRadioKeepsItsStationsWhenReloadedStartedAndStopped)
{
    oc::RadioRepository radios;
    radios.Init(data.db);
    auto alpha = storedStation(radios, "Station Alpha", 701),
         beta = storedStation(radios, "Station Beta", 702);
    {
        // This radio only writes the rows and is released at the end of the block. Its listeners
        // come off first, so that what events records later comes from the reloaded radio.
        auto radio = stored();
        radio->addSource(new oc::StationRadioSource(alpha));
        radio->addSource(new oc::StationRadioSource(beta));
        radio->removePersonalRadioListener(&events);
        radio->removeListener(&events);
        ASSERT_EQ(links(*radio), 2);
    }
    queue.synchronize();

    // A song recorded for a station waits in its queue.
    auto recorded = song("Queued Song");
    oc::RadioSourceQueueRepository queued(data.db);
    oc::RadioSourceQueueEntry entry;
    // The queue entry is tied to the station's own id, not to the personal radio, so the source
    // for Station Alpha finds it.
    entry.RadioSourceID(alpha->getID());
    entry.MediaID(recorded->MediaID());
    entry.EntryMedia(recorded);
    queued.Insert(entry);

    TrackSourceRepository fresh;
    // The first radio is gone, so its id is read from the table; it is the only one this test
    // stored.
    const auto id = countOf(*data.db, "SELECT MAX(TrackSourceID) FROM TrackSource");
    // The result is null if the row loads as another kind of track source. The loaded object is a
    // plain PersonalRadio, not a MeasuredRadio, so freeBytes has no part in its storage check.
    PersonalRadio::Ptr reloaded = dynamic_cast<PersonalRadio*>(fresh.getByID(id).get());
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(reloaded->sourcesCount(), 2u);
    wire(*reloaded);
    startAndSettle(*reloaded);
    // Tells both sources that media is waiting, as nothing else announces a row inserted straight
    // into the table. Only Station Alpha has one, hence a single entry.
    for (const auto& source : reloaded->sourcesCopy())
        dynamic_cast<oc::StationRadioSource&>(*source).mediaQueued();
    ASSERT_TRUE(
        until([&] { return events.lastPlaylist() != nullptr && events.lastPlaylist()->EntryCount() == 1; }));
    EXPECT_EQ(titles(*events.lastPlaylist()), (std::vector<juce::String>{"Queued Song"}));
    reloaded->stop();

    // Stopping must not delete the links, or the radio would come back without stations at the
    // next load.
    EXPECT_EQ(links(*reloaded), 2);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM RadioSourceQueue"), 0) << "taken out of the queue";
    radios.Close();
}

TEST_F(RunningRadio, ADiskSpaceDropWhileRunningPausesTheSources)
{
    auto radio = stored();
    FakeRadioSource::Ptr source = new FakeRadioSource(1);
    radio->addSource(source);
    startAndSettle(*radio);
    // Waits for the recording state as well, so that the later change to eNoStorage is a change
    // from a known state.
    ASSERT_TRUE(until([&] { return source->running && events.lastState() == IPersonalRadio::eRecording; }));

    radio->freeBytes = 10; // below the 1000 bytes the settings ask to keep
    // Lowering freeBytes notifies nobody; the wake is what makes the radio measure again.
    source->wake();        // a recorder finishing a song wakes the radio
    EXPECT_TRUE(until([&] { return !source->running && events.lastState() == IPersonalRadio::eNoStorage; }));
    radio->stop();
}

TEST_F(RunningRadio, NetworkAndForegroundChangesPauseAndResumeTheSources)
{
    // Changed before the radio exists, so its first pass already finds mobile data only.
    monitor->change(oc::IReachabilityMonitor::eReachableViaWWAN);
    auto radio = stored();
    FakeRadioSource::Ptr source = new FakeRadioSource(1);
    radio->addSource(source);
    startAndSettle(*radio);
    ASSERT_TRUE(until([&] { return events.lastState() == IPersonalRadio::eNoNetwork; }));
    EXPECT_FALSE(source->running) << "mobile data is not used while recording is for Wi-Fi only";

    monitor->change(oc::IReachabilityMonitor::eReachableViaWiFi);
    ASSERT_TRUE(until([&] { return source->running && events.lastState() == IPersonalRadio::eRecording; }));

    // The option is set before the network changes, so the evaluation that change brings already
    // sees it.
    oc::Options::WifiRecordingOnly(false);
    monitor->change(oc::IReachabilityMonitor::eReachableViaWWAN);
    ASSERT_TRUE(until([&] { return mixer->listenerCount == 1 && events.states.size() >= 3; }));
    EXPECT_TRUE(source->running) << "mobile data counts once allowed";

    environment->setForeground(false); // not playing and in the background: recording stops
    ASSERT_TRUE(
        until([&] { return !source->running && events.lastState() == IPersonalRadio::eSourcesPaused; }));
    // Matches the "idle in the background" case of the decision table, the one that also stops the
    // device, here exactly once.
    EXPECT_EQ(mixer->stopDeviceCalls.load(), 1);
    radio->stop();
}

TEST_F(RunningRadio, ARadioReleasedWithoutStopLeavesEveryService)
{
    // Declared outside the block so that it outlives the radio and can show whether a registration
    // was left behind.
    FakeRadioSource::Ptr source = new FakeRadioSource(1);
    {
        auto radio = stored();
        radio->addSource(source);
        startAndSettle(*radio);
        ASSERT_TRUE(until([&] { return source->running.load(); }));
        ASSERT_EQ(mixer->listenerCount.load(), 1);
        ASSERT_EQ(environment->listenerCount.load(), 1);
        ASSERT_EQ(source->listenerCount(), 1u);
        radio->removeListener(&events);
        radio->removePersonalRadioListener(&events);
        // Announcements pass the radio as a Ptr, so calls still waiting in the queue could keep it
        // alive beyond the block.
        queue.synchronize();
    }
    queue.synchronize();
    EXPECT_EQ(mixer->listenerCount.load(), 0);
    EXPECT_EQ(environment->listenerCount.load(), 0);
    EXPECT_FALSE(source->running);
    EXPECT_EQ(source->listenerCount(), 0u) << "the source still holds the released radio";

    // Nothing calls into the released radio any more (under the sanitizers a call would be caught here).
    source->wake();
    environment->setForeground(false);
    monitor->change(oc::IReachabilityMonitor::eNotReachable);
    oc::Options::raiseOptionsChanged();
    mixer->reportStream(nullptr);
}

TEST_F(RunningRadio, PurgeKeepsHistoryPinnedUnfinishedAndTheCurrentEntry)
{
    struct Case
    {
        const char* what;
        int currentIndex; // -1: the mixer plays nothing
        int maximum;
        std::vector<int> removed; // by the first purge
    };
    // SetUp asks for a history of 3. With entry 8 current, 5 to 7 are history, which leaves 0 to
    // 4; without the pinned 1 and the unfinished 2, that is 0, 3 and 4. With nothing current and a
    // maximum of 15, the 30 entries are 15 too many, but one purge takes ten: 0 and 3 to 11. With
    // a maximum of 40, nothing is over.
    const Case cases[] = {
        {"relative to the current entry", 8, 20, {0, 3, 4}},
        {"no current entry: at most ten at once", -1, 15, {0, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"fewer entries than the maximum", -1, 40, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        oc::Options::MaximumNowPlayingCount(c.maximum);
        oc::PlaylistRepository playlists;
        playlists.Init(data.db);
        oc::Playlist::Ptr list = new oc::Playlist();
        playlists.Insert(list);
        for (int i = 0; i < 30; ++i)
        {
            oc::Media::Ptr media;
            if (i == 2)
            {
                // Still being recorded: its end is not known yet.
                media = new oc::Media(oc::Media::CreateUniqueFilename(oc::FeedFormat::eMP3), "audio/mpeg", 0,
                                      0, false);
                media->Title("Song 2");
                media->MediaArtist(data.artist("Invented Band"));
                medias.Insert(media);
            }
            else
            {
                media = data.media("Invented Band", "Song " + juce::String(i));
                // Only entry 1 is pinned; the comparison by title below relies on the fixed places
                // of entries 1 and 2.
                media->Pinned(i == 1);
                medias.Insert(media);
            }
            list->Append(playlists, media);
        }
        if (c.currentIndex >= 0)
        {
            // The current entry is set in the list, stored, and reported by the mixer under the
            // same entry id, so all three agree before the radio starts.
            const auto current = list->EntryAt(c.currentIndex);
            list->CurrentEntry(current);
            list->CurrentEntryID(current.PlaylistEntryID());
            playlists.Update(list);
            mixer->reportStream(new EntryStream(current.PlaylistEntryID(), current.EntryMedia()));
        }
        else
        {
            // The mixer is shared by all cases, so the stream reported by the previous one has to
            // be cleared.
            mixer->reportStream(nullptr);
        }

        MeasuredRadio::Ptr radio = new MeasuredRadio();
        // Set before the insert, so the radio is stored with this list. It gets no sources, so
        // nothing is appended and any change in length comes from the purge.
        radio->playlistID(list->PlaylistID());
        TrackSourceRepository(data.db).insert(*radio);
        // Without this, purged below could pick up a list announced in the previous case.
        events.playlists.clear();
        wire(*radio);
        startAndSettle(*radio);
        // Finds the first announced list that is shorter than 30 but not empty. The full list does
        // not count, and a later, further purge is not what the case describes.
        const auto purged = [&]() -> oc::Playlist::Ptr
        {
            for (const auto& announced : events.playlists)
                if (announced->EntryCount() > 0 && announced->EntryCount() < 30)
                    return announced;
            return nullptr;
        };
        if (!c.removed.empty())
            ASSERT_TRUE(until([&] { return purged() != nullptr; }));
        radio->stop();
        radio->removeListener(&events);
        radio->removePersonalRadioListener(&events);
        // Delivers what is left before the next case reuses the queue and events.
        queue.synchronize();

        std::vector<juce::String> expected;
        for (int i = 0; i < 30; ++i)
            if (std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end())
                expected.push_back("Song " + juce::String(i));
        // When nothing is removed, no shortened list is announced, so the stored one is read back
        // instead.
        if (c.removed.empty())
            EXPECT_EQ(titles(*playlists.GetByID(list->PlaylistID())), expected);
        else
            EXPECT_EQ(titles(*purged()), expected);
        playlists.Close();
    }
}
} // namespace
