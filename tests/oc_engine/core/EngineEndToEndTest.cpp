// The engine run as the program runs it, headless: a core on the message thread opens a library, activates a
// station served on loopback, records its songs and plays them on the Virtual device.
#include "EngineFakes.h"
#include "EngineThreads.h"

#include "oc_engine/recording/RecorderFixtures.h"
#include <common/IcyTestServer.h>
#include <common/engine/LibraryFixture.h>
#include <oc_engine/core/OVCoreImp.h>
#include <oc_engine/core/StreamManagerImpl.h>

#include <oc_basics/settings/Options.h>
#include <oc_core/audio/AudioDeviceTypeRegistry.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

using orvane_test::pumpUntil;

namespace
{
constexpr double bytesPerSecond = 16000.0; // 128 kbit/s
constexpr int metaint = 8000;
// The station sends four times faster than real time, so recording runs well ahead of playback.
constexpr double speed = 4.0;

juce::var titleAt(double seconds, const juce::String& text)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("at", (juce::int64)(seconds * bytesPerSecond));
    o->setProperty("text", "StreamTitle='" + text + "';");
    return o;
}

juce::var station(const juce::File& audio, const juce::Array<juce::var>& titles)
{
    auto* route = new juce::DynamicObject();
    auto* source = new juce::DynamicObject();
    source->setProperty("file", audio.getFullPathName());
    route->setProperty("audio", source);
    route->setProperty("metaint", metaint);
    route->setProperty("titles", titles);
    route->setProperty("rate", bytesPerSecond * speed);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    config->setProperty("lifetime", 120);
    return config;
}

/** The recordings the library announces, in order. */
class Recordings : public oc::ILibrary::Listener
{
public:
    void onLibraryLoaded() override { loaded = true; }
    void onLibraryAddTrackRef(oc::ITrackRef::Ptr ref) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        refs.push_back(ref);
    }
    std::vector<oc::ITrackMedia::Ptr> media()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::vector<oc::ITrackMedia::Ptr> out;
        for (auto& r : refs)
            out.push_back(r->getITrackMedia());
        return out;
    }
    int finished()
    {
        int n = 0;
        for (auto& m : media())
            n += m->getWritingHasFinished() ? 1 : 0;
        return n;
    }
    std::atomic<bool> loaded{false};

private:
    std::mutex mutex;
    std::vector<oc::ITrackRef::Ptr> refs;
};

class States : public oc::IStreamManager::Listener
{
public:
    void onStreamManagerStreamingStateChanged(oc::OVTrackSource::Ptr, oc::IStreamManager::State s) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(s);
    }
    bool saw(oc::IStreamManager::State s)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::find(seen.begin(), seen.end(), s) != seen.end();
    }
    oc::IStreamManager::State last()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return seen.empty() ? oc::IStreamManager::eUndecided : seen.back();
    }

private:
    std::mutex mutex;
    std::vector<oc::IStreamManager::State> seen;
};

class Positions : public oc::IAudioStream2::Listener
{
public:
    void OnPlayPos(oc::IAudioStream2::Ptr, juce::int64 frame) override { last = frame; }
    std::atomic<juce::int64> last{0};
};

std::string integrityOf(const juce::File& file)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

class EngineEndToEnd : public orvane_test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        oc::Options::RecordingMode(1); // always on: a headless engine has no foreground
        oc::Options::RemovePartialMedias(false);
        radioID = seed().addRadio("Loopback FM", 101);
        queue = std::make_unique<kt::GuiCallQueue>();
        events.start(nullptr);
    }
    void TearDown() override
    {
        if (core != nullptr)
            shutdown();
        events.stop(true);
        queue->close();
        LibraryFixture::TearDown();
    }

    /** Creates the core, opens the library and starts the station; returns once the library is loaded. */
    void openAndActivate()
    {
        // The threads of the test's own servers and queues are there before the engine's.
        baseline = orvane_test::threadNames();
        baseline.removeString("GuiCallQueue");
        core.reset(oc::IOVCore::New(
            *queue, oc::BufferPoolHolder::New(), vote,
            oc::INetworkReachabilityProvider::New(std::make_unique<orvane_test::SwitchedMonitor>(network))));
        core->openLibrary(databaseFile().getFullPathName());
        library = dynamic_cast<oc::OVCoreImp*>(core.get())->getLibrary();
        library->addListener(&recordings, events);
        core->getIStreamManager()->addListener(&states, events);
        ASSERT_TRUE(pumpUntil([&] { return recordings.loaded.load(); }));
        library->setActive(radioID, oc::Radio::nodeKind, true, false, true);
    }

    void shutdown()
    {
        if (library != nullptr)
            library->removeListener(&recordings);
        if (auto* manager = core->getIStreamManager())
            manager->removeListener(&states);
        library = nullptr;
        core->shutdown();
        core.reset();
        queue->flush();
        // The activity tracker belongs to the application, which ends it after the core.
        vote->Close();
        vote->Stop();
    }

    int captures()
    {
        auto* manager = dynamic_cast<oc::StreamManagerImpl*>(core->getIStreamManager());
        return manager != nullptr ? manager->getCaptureCount() : 0;
    }

    juce::int64 radioID = 0;
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{oc::VirtualAudioIODevice::Setup{}};
    std::shared_ptr<orvane_test::SwitchedMonitor::Network> network =
        std::make_shared<orvane_test::SwitchedMonitor::Network>();
    std::unique_ptr<kt::GuiCallQueue> queue;
    kt::ThreadWithCallQueue events{"events"};
    juce::StringArray baseline;
    std::unique_ptr<oc::IOVCore> core;
    oc::Library::Ptr library;
    Recordings recordings;
    States states;
};
} // namespace

TEST_F(EngineEndToEnd, RecordsEverySongAndPlaysTheFirstWhileTheNextIsWritten)
{
    // Songs of 12 s start at 0, 12.6, 25.2, 37.8 and 50.4 s after 0.6 s of silence; titles come 1.5 s
    // late. A cut is searched only once the stream has run half a search window (15.4 s) past its
    // title change, so the last song is there to let the change at 39.3 s be cut.
    const auto audio = orvane_test::makeProgramme(
        temp, "programme",
        {{300, 12, 0.5, 0.6}, {450, 12, 0.3, 0.6}, {600, 12, 0.4, 0.6}, {750, 12, 0.4, 0.6}, {900, 12, 0.4, 0}});
    orvane_test::IcyTestServer icy(
        station(audio, {titleAt(0, "Artist A - Song A"), titleAt(14.1, "Artist B - Song B"),
                        titleAt(26.7, "Artist C - Song C"), titleAt(39.3, "Artist D - Song D"),
                        titleAt(51.9, "Artist E - Song E")}));
    orvane_test::StreamDirectory directory(icy.url("/stream"));

    openAndActivate();

    // The first recording plays as soon as it exists, while the recorder goes on writing.
    ASSERT_TRUE(pumpUntil(
        [&]
        { return core->getTransport() != nullptr && core->getTransport()->getCurrentStream() != nullptr; },
        30000))
        << recordings.media().size();
    auto playing = core->getTransport()->getCurrentStream();
    ASSERT_FALSE(recordings.media().empty());
    EXPECT_EQ(playing->getITrackRef()->getITrackMedia(), recordings.media()[0]);
    Positions positions;
    playing->addListener(&positions, &events);

    // The second recording is being written while the first still plays, and the first advances.
    ASSERT_TRUE(pumpUntil([&] { return recordings.media().size() >= 2; }, 30000));
    EXPECT_FALSE(recordings.media()[1]->getWritingHasFinished());
    EXPECT_EQ(core->getTransport()->getCurrentStream(), playing);
    EXPECT_TRUE(pumpUntil([&] { return positions.last > 44100; }, 15000));
    EXPECT_TRUE(states.saw(oc::IStreamManager::eStreamingActive));

    // Three title changes cut: three finished media, each cut in the silence before the next song.
    ASSERT_TRUE(pumpUntil([&] { return recordings.finished() >= 3; }, 60000)) << recordings.finished();
    playing->removeListener(&positions);
    playing = nullptr;
    const auto media = recordings.media();
    // Each of those three boundaries lies in the silence before the next song.
    const double silences[][2] = {{12.0, 12.6}, {24.6, 25.2}, {37.2, 37.8}};
    for (const auto& silence : silences)
    {
        const bool cutThere =
            std::any_of(media.begin(), media.end(),
                        [&](const oc::ITrackMedia::Ptr& m)
                        {
                            const double cut =
                                double(m->getStreamInOffset() + m->getOutOffset()) / bytesPerSecond;
                            return cut >= silence[0] - 0.05 && cut <= silence[1] + 0.05;
                        });
        EXPECT_TRUE(cutThere) << "no cut between " << silence[0] << " and " << silence[1] << " s";
    }
    for (const auto& m : media)
        EXPECT_TRUE(m->getFile().existsAsFile());

    shutdown();
    // No thread of the engine is left, and the library file is sound.
    const auto ours = []
    {
        auto names = orvane_test::threadNames();
        names.removeString("GuiCallQueue");
        return names;
    };
    EXPECT_TRUE(pumpUntil([&] { return orvane_test::noThreadBeyond(baseline, ours()); })) << baseline.joinIntoString(",") << "\n"
                                                               << ours().joinIntoString(",");
    EXPECT_EQ(integrityOf(databaseFile()), "ok");
}

TEST_F(EngineEndToEnd, CapturePausesWhenTheNetworkGoesAndResumesWhenItReturns)
{
    const auto audio = orvane_test::makeProgramme(temp, "programme", {{300, 40, 0.5, 0}});
    orvane_test::IcyTestServer icy(station(audio, {titleAt(0, "Artist A - Song A")}));
    orvane_test::StreamDirectory directory(icy.url("/stream"));

    openAndActivate();
    ASSERT_TRUE(pumpUntil(
        [&] { return !recordings.media().empty() && recordings.media()[0]->getFileSize() > 0; }, 30000));
    EXPECT_EQ(captures(), 1);

    // The network goes: capture pauses and the medium written so far is finished, not lost.
    network->set(oc::IReachabilityMonitor::eNotReachable);
    ASSERT_TRUE(pumpUntil([&] { return states.last() == oc::IStreamManager::eNoWifi; }));
    EXPECT_EQ(captures(), 0);
    ASSERT_TRUE(pumpUntil([&] { return recordings.finished() == 1; }));
    const auto partial = recordings.media()[0];
    EXPECT_GT(partial->getFileSize(), 0);
    EXPECT_TRUE(partial->getFile().existsAsFile());

    // It returns: capture starts again, into a new medium.
    network->set(oc::IReachabilityMonitor::eReachableViaWiFi);
    ASSERT_TRUE(pumpUntil([&] { return captures() == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return recordings.media().size() >= 2; }, 30000));

    shutdown();
    EXPECT_EQ(integrityOf(databaseFile()), "ok");
}
