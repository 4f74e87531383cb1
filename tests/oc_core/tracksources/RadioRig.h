/*
 * Provides the fixture on which radio tests run and the recorder they read their results from.
 * SetUp starts the reachability service and fixes the options; a test then stores a source and
 * passes it to wire, which connects it to the services and to the recorder. Changes made on the
 * fakes travel through the source and come back as queued listener calls, which SourceEvents notes
 * down. Its fields have no lock, so they are read after the queue has been drained, as until does.
 */
#pragma once

#include "TrackSourceFakes.h"

#include <oc_core/entities/MediaRepository.h>
#include <oc_core/tracksources/PersonalRadio.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <gtest/gtest.h>

#include <mutex>

namespace orvane_test
{
/** Records what a track source and a personal radio announce, on a queue the test drains. */
class SourceEvents : public oc::ITrackSource::Listener, public oc::IPersonalRadio::Listener
{
public:
    void onTrackSourceStarted(oc::ITrackSource::Ptr) override { ++started; }
    void onTrackSourcePlaylistChanged(oc::ITrackSource::Ptr, oc::Playlist::Ptr playlist) override
    {
        playlists.push_back(playlist);
    }
    void onTrackSourceNextStreamChanged(oc::ITrackSource::Ptr, oc::IAudioStream2::Ptr current,
                                        oc::IAudioStream2::Ptr next) override
    {
        ++nextStreamEvents;
        // Stays true once a next stream was announced, even if a later event clears it again.
        nextWasSet = nextWasSet || next != nullptr;
    }
    void onPersonalRadioSourcesChanged(oc::ITrackSource::Ptr, std::vector<oc::IRadioSource::Ptr> s) override
    {
        // Keeps the number only, so the recorder does not hold the sources alive.
        sourceLists.push_back(s.size());
    }
    void onPersonalRadioStateChanged(oc::ITrackSource::Ptr, oc::IPersonalRadio::State s) override
    {
        states.push_back(s);
    }

    // Null until a playlist has been announced, so conditions check it before they ask for
    // entries.
    oc::Playlist::Ptr lastPlaylist() const { return playlists.empty() ? nullptr : playlists.back(); }
    oc::IPersonalRadio::State lastState() const
    {
        return states.empty() ? oc::IPersonalRadio::eNotEvaluated : states.back();
    }

    int started = 0;
    int nextStreamEvents = 0;
    bool nextWasSet = false;
    std::vector<oc::Playlist::Ptr> playlists;
    std::vector<size_t> sourceLists;
    std::vector<oc::IPersonalRadio::State> states;
};

/** A personal radio whose free storage the test sets. */
class MeasuredRadio : public oc::PersonalRadio
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MeasuredRadio>;
    // Starts at 2 to the power of 40 bytes, far above the 1000 that SetUp asks to keep, so storage
    // is not short until a test lowers it. It is atomic because the radio may read it while the
    // test writes.
    std::atomic<juce::int64> freeBytes{juce::int64(1) << 40};

protected:
    juce::int64 freeStorageBytes() const override { return freeBytes; }
};

/** Services for track sources without a device: a fake mixer, the real reachability provider on a fake
    watcher, a fake environment; settings in a private folder; a listener queue the test drains. */
class RadioRig : public ::testing::Test
{
protected:
    MobileDatabase data;
    juce::ReferenceCountedObjectPtr<FakeMixer> mixer{new FakeMixer()};
    juce::ReferenceCountedObjectPtr<FakeEnvironment> environment{new FakeEnvironment()};
    // Not owned: the reachability provider owns the monitor, and tests use this pointer to change
    // the network.
    FakeMonitor* monitor = nullptr;
    oc::INetworkReachabilityProvider::Ptr reachability;
    oc::BufferPoolHolder::Ptr pool = oc::BufferPoolHolder::New();
    TestQueue queue;
    SourceEvents events;
    oc::MediaRepository medias;

    void SetUp() override
    {
        auto fake = std::make_unique<FakeMonitor>(oc::IReachabilityMonitor::eReachableViaWiFi);
        // Taken before the move below, which leaves fake empty.
        monitor = fake.get();
        reachability = oc::INetworkReachabilityProvider::New(std::move(fake));
        reachability->Start();
        medias.Init(data.db);
        // Fixed for each test, because the expected results depend on them and some tests change
        // them.
        oc::Options::MaximumNowPlayingCount(20);
        oc::Options::MinimumNowPlayingCount(5);
        oc::Options::MinimumNowPlayingHistory(3);
        oc::Options::MinimumRemainingStorage(1000);
        oc::Options::RecordingMode(0);
        oc::Options::WifiRecordingOnly(true);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so both are closed while the
        // database still exists.
        reachability->Close();
        medias.Close();
    }

    void wire(oc::TrackSource& source)
    {
        source.setBufferPool(pool);
        source.setMixer(mixer.get());
        // Other track sources get only the pool, the mixer and the general listener. The services
        // come from SetUp, so wire cannot be used before it has run.
        if (auto* radio = dynamic_cast<oc::PersonalRadio*>(&source))
        {
            radio->setNetworkReachabilityService(reachability.get());
            radio->setEnvironmentTracker(environment.get());
            radio->addPersonalRadioListener(&events, queue);
        }
        source.addListener(&events, queue);
    }

    /** Drains the listener queue until the condition holds. */
    template <class Condition>
    bool until(Condition&& condition, int milliseconds = 10000)
    {
        return eventually(
            [&]
            {
                // Drained at each poll and before the condition, as the events it reads change
                // only when queued calls run.
                queue.synchronize();
                return condition();
            },
            milliseconds);
    }

    /** A stored, finished media of an invented song. */
    oc::Media::Ptr song(const juce::String& title)
    {
        auto m = data.media("Invented Band", title);
        // Storing it gives the media the id that queue and playlist entries refer to.
        medias.Insert(m);
        return m;
    }

    static std::vector<juce::String> titles(const oc::Playlist& playlist)
    {
        std::vector<juce::String> out;
        // An entry without media becomes "?" instead of being left out, so the other titles keep
        // their places in a comparison.
        for (const auto& entry : playlist.Entries())
            out.push_back(entry.EntryMedia() != nullptr ? entry.EntryMedia()->Title() : juce::String("?"));
        return out;
    }
};
} // namespace orvane_test
