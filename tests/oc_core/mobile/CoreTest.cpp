// The mobile hub with device-free platform services: switching between stations and personal radios,
// deleting the current source, and shutting down while a personal radio plays.
#include "../tracksources/RadioRig.h"
#include "MessageLoop.h"

#include <oc_core/mobile/Core.h>

namespace
{
using namespace orvane_test;

/** What the hub announces, as "source <title>" / "radio <title>" ("none" for null). */
class HubEvents : public oc::ICore::Listener
{
public:
    void onCurrentTrackSourceChanged(oc::ITrackSource::Ptr s) override
    {
        events.add("source " + (s ? s->title() : juce::String("none")));
        sources.push_back(s);
    }
    void onCurrentPersonalRadioChanged(oc::PersonalRadio::Ptr r) override
    {
        events.add("radio " + (r ? r->title() : juce::String("none")));
    }

    bool await(int count)
    {
        return pumpMessagesUntil(
            [&]
            {
                queue.synchronize();
                return events.size() >= count;
            });
    }

    TestQueue queue;
    juce::StringArray events;
    std::vector<oc::ITrackSource::Ptr> sources;
};

class Hub : public ::testing::Test
{
protected:
    Hub()
    {
        // No network: stations are not recorded from, so no test needs a stream.
        auto fake = std::make_unique<FakeMonitor>(oc::IReachabilityMonitor::eNotReachable);
        monitor = fake.get();
        services.reachability = oc::INetworkReachabilityProvider::New(std::move(fake));
        services.mixer = mixer;
        services.environment = environment;
        oc::Options::WifiRecordingOnly(true);
        core = std::make_unique<oc::Core>(&uiQueue, services);
        services = {};
        core->addListener(&hub, hub.queue);
        core->start();
    }
    ~Hub() override
    {
        if (core != nullptr)
            core->removeListener(&hub);
        core.reset();
    }

    oc::Radio::Ptr directoryStation(const juce::String& name, juce::int64 serverID)
    {
        auto radio = oc::Radio::New();
        radio->setName(name);
        radio->setServerID(serverID);
        return radio;
    }

    MobileDatabase data;
    kt::GuiCallQueue uiQueue;
    juce::ReferenceCountedObjectPtr<FakeMixer> mixer{new FakeMixer()};
    juce::ReferenceCountedObjectPtr<FakeEnvironment> environment{new FakeEnvironment()};
    FakeMonitor* monitor = nullptr;
    oc::Core::Services services;
    HubEvents hub;
    std::unique_ptr<oc::Core> core;
};

TEST_F(Hub, TwoStartsOfTheSameStationGiveOneHiddenPersonalRadio)
{
    ASSERT_TRUE(hub.await(2));
    EXPECT_EQ("source none|radio none", hub.events.joinIntoString("|"));

    // A directory page's station has no local id; the second start comes from a fresh page.
    core->switchTrackSource(directoryStation("Invented FM", 9001), false);
    ASSERT_TRUE(hub.await(4));
    core->switchTrackSource(directoryStation("Invented FM", 9001), false);
    ASSERT_TRUE(hub.await(6));
    EXPECT_EQ("source Invented FM|radio Invented FM|source Invented FM|radio Invented FM",
              hub.events.joinIntoString("|", 2));
    EXPECT_EQ(hub.sources[1].get(), hub.sources[2].get()) << "the running radio is kept, not restarted";

    EXPECT_EQ(1, countOf(*data.db, "SELECT COUNT(*) FROM Radio WHERE ServerID = 9001"));
    EXPECT_EQ(1,
              countOf(*data.db, "SELECT COUNT(*) FROM TrackSource WHERE TypeID = 0 AND IsUserCreated = 0"));
    auto* radio = dynamic_cast<oc::PersonalRadio*>(hub.sources[1].get());
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(1u, radio->sourcesCount());
    EXPECT_EQ(radio->trackSourceID(), oc::TrackSourceRepository::currentTrackSourceID(*data.db));
}

TEST_F(Hub, DeletingTheCurrentSourceSwitchesToNoneFirst)
{
    core->switchTrackSource(directoryStation("Invented FM", 9001), false);
    ASSERT_TRUE(hub.await(4));
    auto current = hub.sources[1];
    const auto id = current->trackSourceID();
    ASSERT_NE(0, id);

    // The front end deletes it through an entry of its own, a different object with the same id.
    auto copy = oc::TrackSourceRepository(data.db).getByID(id);
    ASSERT_NE(copy, nullptr);
    core->deleteTrackSource(copy);
    ASSERT_TRUE(hub.await(6));
    EXPECT_EQ("source none|radio none", hub.events.joinIntoString("|", 4));
    EXPECT_TRUE(dynamic_cast<oc::TrackSource&>(*current).stopped());
    EXPECT_TRUE(eventually(
        [&]
        {
            return countOf(*data.db,
                           "SELECT COUNT(*) FROM TrackSource WHERE TrackSourceID = " + juce::String(id)) == 0;
        }));
    EXPECT_EQ(0, oc::TrackSourceRepository::currentTrackSourceID(*data.db));
}

TEST_F(Hub, ShutDownWhileAPersonalRadioPlaysStopsItBeforeTheMixerGoes)
{
    MeasuredRadio::Ptr radio = new MeasuredRadio();
    radio->title("My Mix");
    radio->isUserCreated(true);
    oc::TrackSourceRepository(data.db).insert(*radio);
    FakeRadioSource::Ptr source = new FakeRadioSource(1);
    radio->addSource(source);
    core->switchTrackSource(oc::PersonalRadio::Ptr(radio.get()), true);
    ASSERT_TRUE(hub.await(4));
    ASSERT_TRUE(eventually([&] { return !radio->stopped() && mixer->listenerCount.load() >= 2; }));

    // The hub holds the only other references to the mixer and the radio.
    mixer = nullptr;
    core->removeListener(&hub);
    core.reset();
    hub.queue.synchronize();
    EXPECT_TRUE(radio->stopped());
    EXPECT_FALSE(source->running);
}
} // namespace

namespace
{
/** What the playlist controller republishes, as short texts. */
class ControllerEvents : public oc::PlaylistController::Listener
{
public:
    void onPlaylistControllerPlayChanged(oc::IAudioStream2::Ptr, bool play) override
    {
        events.add(play ? "play" : "pause");
    }
    void onPlaylistControllerCurrentTrackSourceChanged(oc::ITrackSource::Ptr s) override
    {
        events.add("source " + (s ? s->title() : juce::String("none")));
    }
    void onPlaylistControllerCurrentPersonalRadioChanged(oc::PersonalRadio::Ptr r) override
    {
        events.add("radio " + (r ? r->title() : juce::String("none")));
    }
    void onPlaylistControllerListChanged() override { events.add("list"); }
    void onPlaylistControllerEntryChanged(oc::PlaylistEntry e) override
    {
        events.add("entry " + juce::String(e.PlaylistEntryID()));
    }
    void onPlaylistControllerNowPlayingChanged(oc::PlaylistEntry e) override
    {
        events.add("now " + juce::String(e.PlaylistEntryID()));
    }
    void onPlaylistControllerNowPlayingPrepared(oc::PlaylistEntry e, juce::int64, juce::int64 out,
                                                juce::int64, long) override
    {
        events.add("prepared " + juce::String(e.PlaylistEntryID()) + " " + juce::String(out));
    }

    juce::StringArray events;
};

TEST_F(Hub, TheControllerTellsALateListenerEverythingAndFindsTheEntryOfTheNewStream)
{
    auto& controller = core->playlistService();
    // Without a current track source the transport commands do nothing.
    controller.SetPlay(true);
    controller.PlayNext();
    controller.PlayPrevious();
    controller.Play({});
    controller.Delete({});

    // No track source plays, so nothing but the test sends the controller events.
    ControllerEvents heard;
    controller.AddListener(&heard);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heard.events.size() >= 5; }));
    EXPECT_EQ("source none|radio none|list|now 0|pause", heard.events.joinIntoString("|", 0, 5));

    // A list of the track source's: the controller keeps a copy of its own.
    auto media = data.media("Die Testfelder", "Song A");
    oc::Playlist::Ptr list = new oc::Playlist();
    oc::PlaylistEntry entry;
    entry.PlaylistEntryID(7);
    entry.EntryMedia(media);
    list->Entries().push_back(entry);
    const auto before = heard.events.size();
    controller.onTrackSourcePlaylistChanged(nullptr, list);
    list->Entries().clear();
    EXPECT_EQ(1u, controller.Entries()->Entries().size());

    // A new stream: nothing is known as now playing until it is prepared.
    oc::IAudioStream2::Ptr stream = new EntryStream(7, media);
    mixer->reportStream(stream);
    ASSERT_TRUE(pumpMessagesUntil([&] { return controller.NowPlayingStream() == stream; }));
    EXPECT_EQ(0, controller.NowPlaying().PlaylistEntryID());
    controller.OnPlayPos(new EntryStream(8, media), 500);
    EXPECT_EQ(0, controller.PlayPosition()) << "another stream's position changes nothing";
    controller.OnPlayPos(stream, 300);
    EXPECT_EQ(300, controller.PlayPosition());
    controller.OnPrepared(stream, 0, 1000, 1000, 44100);
    EXPECT_EQ(7, controller.NowPlaying().PlaylistEntryID());
    EXPECT_EQ(0, controller.NowPlayingIndex());
    EXPECT_EQ("list|now 0|now 7|prepared 7 1000", heard.events.joinIntoString("|", before));
    controller.RemoveListener(&heard);
}
} // namespace
