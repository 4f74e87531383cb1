// The mobile layer's track sources on a real database file: listing 1,000 stored personal radios with two
// station links each, and one idle pass of a running personal radio whose playlist holds 100 entries.
#include "BenchMobileFolder.h"

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioSource.h>
#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/radiosources/StationRadioSource.h>
#include <oc_core/tracksources/PersonalRadio.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/Transaction.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
// Also the expected size of the listing and its items per iteration, so the stored set, the check
// and the rate change together.
constexpr int radioCount = 1000;
constexpr int entryCount = 100;

// Inserts 200 stations first, then the radios, because each link is built from a station object
// that has already been stored. One transaction encloses both loops, so the 1,200 insert calls are
// committed together at the end.
void storeRadios(oc::Database::Ptr database)
{
    oc::RadioRepository radios;
    radios.Init(database);
    oc::TrackSourceRepository sources(database);
    oc::Transaction transaction(*database);
    std::vector<oc::Radio::Ptr> stations;
    for (int i = 0; i < 200; ++i)
    {
        auto station = oc::Radio::New();
        station->setName("Bench Station " + juce::String(i));
        station->setServerID(10000 + i);
        radios.Insert(station);
        stations.push_back(station);
    }
    for (int i = 0; i < radioCount; ++i)
    {
        oc::PersonalRadio::Ptr radio = new oc::PersonalRadio();
        radio->title("Bench Mix " + juce::String(i));
        radio->isUserCreated(true);
        // Radio i links stations i and i + 1, wrapped at 200: radio 0 gets 0 and 1, radio 199 gets
        // 199 and 0, radio 200 gets 0 and 1 again. The two links of a radio therefore differ, and
        // each station is used by ten links.
        radio->addSource(new oc::StationRadioSource(stations[(size_t) i % stations.size()]));
        radio->addSource(new oc::StationRadioSource(stations[(size_t) (i + 1) % stations.size()]));
        sources.insert(*radio);
    }
    transaction.commit();
    radios.Close();
}

void BM_ListThousandPersonalRadiosWithTwoLinks(benchmark::State& state)
{
    auto& mobile = orvane_bench::mobileFolder();
    // The framework may call this function several times while it settles on an iteration count.
    // The static initialiser runs the store on the first call only; a second store would leave
    // 2,000 radios in the file and fail the size check below.
    static const bool stored = (storeRadios(mobile.database), true);
    (void) stored;
    for (auto _ : state)
    {
        // A fresh repository each time: its station cache starts empty, as after a restart.
        oc::TrackSourceRepository sources(mobile.database);
        oc::TrackSourceRepository::PersonalRadios radios;
        sources.getPersonalRadios(radios);
        // The size is compared first, so front() is not reached on an empty result. The link count
        // is checked on the first radio alone.
        if (radios.size() != (size_t) radioCount || radios.front()->sourcesCount() != 2)
            state.SkipWithError("the radios did not load whole");
    }
    state.SetItemsProcessed(state.iterations() * radioCount);
}
BENCHMARK(BM_ListThousandPersonalRadiosWithTwoLinks)->Unit(benchmark::kMillisecond);

/** A mixer without a device: the radio only needs somewhere to register. */
class SilentMixer : public oc::IAudioMixer
{
public:
    void SetPlay(bool) override {}
    void SetVolume(float, bool) override {}
    void setVolumeFadeFactor(float) override {}
    void SetCurrentSource(oc::IAudioSource::Ptr, float, float) override {}
    void StopDevice() override {}
    juce::AudioDeviceManager* getDeviceManager() override { return nullptr; }
    juce::String dumpDeviceInfo() override { return {}; }
    void AddListener(oc::IAudioMixerListener*, kt::CallQueue*) override {}
    void RemoveListener(oc::IAudioMixerListener*) override {}
};

/** A source with nothing new: a pass asks it, finds nothing and re-evaluates. */
class EmptySource : public oc::IRadioSource
{
public:
    juce::int64 radioSourceID() const override { return 1; }
    eType typeID() const override { return eRadio; }
    oc::Media::Ptr nextMedia() override { return nullptr; }
    void addListener(Listener* l, kt::CallQueue& q) override
    {
        // Removing first makes a repeated call replace the earlier registration, together with its
        // queue, instead of adding a second one.
        listeners.remove(l);
        listeners.add(l, q);
    }
    void removeListener(Listener* l) override { listeners.remove(l); }
    void start() override {}
    void stop() override {}

private:
    kt::Listeners<Listener> listeners;
};

/** Times each idle pass on the radio's own worker. */
class TimedRadio : public oc::PersonalRadio
{
public:
    // Blocks until a pass has been reported, then clears the flag so that the same report is not
    // handed out twice. There is room for one report: if two passes end before a wait, only the
    // later duration is returned.
    double waitForPass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a pass that ended before the wait began, whose notification nobody
        // was there to receive, and wakeups without a cause.
        passed.wait(lock, [this] { return done; });
        done = false;
        return seconds;
    }

protected:
    // The clock stops before the mutex is taken, so waiting for the benchmark thread is not
    // counted. The base class's answer is passed on unchanged, which keeps the worker's behaviour
    // that of a plain PersonalRadio.
    bool threadIdle() override
    {
        const auto start = std::chrono::steady_clock::now();
        const bool again = PersonalRadio::threadIdle();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        {
            std::lock_guard<std::mutex> lock(mutex);
            seconds = took.count();
            done = true;
        }
        // Notified after the lock is released, so the woken thread can take the mutex at once.
        passed.notify_one();
        return again;
    }

private:
    std::mutex mutex;
    std::condition_variable passed;
    // Written by the worker and read by the benchmark thread; both this flag and the duration are
    // touched only with the mutex held.
    bool done = false;
    double seconds = 0;
};

// Stores a playlist, ties a radio to it by ID and starts the radio's worker. The reported time is
// the one measured inside threadIdle, so neither the setup nor the hand-over between the two
// threads counts.
void BM_IdlePassOfRadioWith100Entries(benchmark::State& state)
{
    auto& mobile = orvane_bench::mobileFolder();
    oc::Options::MaximumNowPlayingCount(150);
    oc::Options::MinimumNowPlayingCount(5);
    oc::Options::MinimumNowPlayingHistory(3);

    oc::PlaylistRepository playlists;
    playlists.Init(mobile.database);
    oc::Playlist::Ptr playlist = new oc::Playlist();
    {
        oc::Transaction transaction(*mobile.database);
        // The playlist goes in before its entries, and below each medium is inserted before it is
        // appended, so an entry refers to objects that are already stored.
        playlists.Insert(playlist);
        oc::ArtistRepository artists(mobile.database);
        oc::Artist::Ptr artist = new oc::Artist();
        artist->Name("Idle Bench Artist");
        artists.insert(artist);
        for (int i = 0; i < entryCount; ++i)
        {
            oc::Media::Ptr media =
                new oc::Media("medias/idle-" + juce::String(i) + ".mp3", "audio/mpeg", 0, 0, false);
            media->SetBegin(0, 0, 0, 44100);
            media->SetEnd(4000000, 44100 * 200, 44100 * 200, 4000000);
            media->Title("Idle Song " + juce::String(i));
            media->MediaArtist(artist);
            playlists.Medias().Insert(media);
            playlist->Append(playlists, media);
        }
        // With 100 entries this takes index 50, which leaves plenty of entries on both sides of
        // the current one. The entry and its ID are both set before Update writes the playlist.
        const auto current = playlist->EntryAt(entryCount / 2);
        playlist->CurrentEntry(current);
        playlist->CurrentEntryID(current.PlaylistEntryID());
        playlists.Update(playlist);
        transaction.commit();
    }
    playlists.Close();

    // Mixer and source are declared before the radio, so these pointers are released after the
    // radio's own.
    juce::ReferenceCountedObjectPtr<SilentMixer> mixer(new SilentMixer());
    juce::ReferenceCountedObjectPtr<EmptySource> source(new EmptySource());
    juce::ReferenceCountedObjectPtr<TimedRadio> radio(new TimedRadio());
    // Set before the insert below, so the radio is stored with its link to the playlist. The
    // source is added only after the insert and so is not part of what gets stored.
    radio->playlistID(playlist->PlaylistID());
    oc::TrackSourceRepository(mobile.database).insert(*radio);
    radio->addSource(source);
    radio->setBufferPool(oc::BufferPoolHolder::New());
    radio->setMixer(mixer.get());
    radio->start(false);
    // Takes the report of a pass that follows the start. Left in place, it would be returned to
    // the first timed iteration as if it were that iteration's own.
    radio->waitForPass();

    for (auto _ : state)
    {
        radio->setPlay(false); // any queued call wakes the worker for one pass
        state.SetIterationTime(radio->waitForPass());
    }
    // Called while the object is still whole: the mutex and condition variable used by threadIdle
    // belong to TimedRadio and are destroyed before its base class part.
    radio->stop();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdlePassOfRadioWith100Entries)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
