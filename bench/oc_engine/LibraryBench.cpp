/*
 * Times the library engine through the requests it takes and the events it sends back. The seeded
 * data folder is built once on first use, and the benchmarks open their libraries on its one
 * database. Events arrive on a separate listener thread, which counts them under a mutex while the
 * benchmark thread waits for a count to be reached. Two of the benchmarks also queue markers
 * around their requests to read the library thread's own CPU time. A listener has to go before its
 * library, and the data before JUCE shuts down.
 */
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_engine/library/LibraryImp.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <ctime>
#include <future>
#include <cstdlib>
#include <mutex>

namespace
{
constexpr int trackCount = 20000;
constexpr int listLength = 5000;
constexpr int mediaCount = 1000;

/** A data folder with settings and a library of 20,000 tracks (each with a finished recording whose file
    exists) and one playlist of 5,000 entries spread over them. Built once. */
class BenchData
{
public:
    BenchData()
    {
        folder = juce::File::createTempFile("orvane_engine_bench");
        folder.createDirectory();
        ::setenv("ORVANE_DATA_DIR", folder.getChildFile("data").getFullPathName().toRawUTF8(), 1);
        oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
        oc::Options::Init("Orvane bench", "1", "1");
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        oc::Options::StorageDirectory(folder.getChildFile("storage"));
        oc::Options::RemoveShortMedias(false);
        oc::Options::MusicBrainzUrl("http://127.0.0.1:9/ws/2");
        auto medias = folder.getChildFile("storage/medias");
        medias.createDirectory();

        auto db = oc::Database::Create(oc::Options::DatabaseFile());
        // One transaction holds all 45,004 inserts; without it SQLite would commit each one
        // separately, which is far slower.
        db->BeginTransaction();
        db->ExecNonQuery("INSERT INTO Playlist (Name) VALUES ('Bench')");
        // Read at once, because the next insert on this connection replaces the value.
        playlistID = sqlite3_last_insert_rowid(db->Handle());
        db->ExecNonQuery("INSERT INTO Artist (Name) VALUES ('Artist')");
        for (int i = 1; i <= trackCount; ++i)
        {
            const auto name = "medias/" + juce::String(i) + ".mp3";
            folder.getChildFile("storage").getChildFile(name).create();
            // The media rows refer to their track as i and to the artist as 1. This relies on
            // tables that start empty, where the i-th insert gets row ID i.
            db->ExecNonQuery("INSERT INTO Track (Title, ArtistID) VALUES ('Track " + juce::String(i) + "', 1)");
            db->ExecNonQuery("INSERT INTO TrackMedia (TrackID, Filename, ContentType, OutOffset, OutSample, "
                             "NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created) VALUES (" +
                             juce::String(i) + ", '" + name +
                             "', 'audio/mpeg', 1000, 441000, 2, 44100, 441000, 1000, " + juce::String(i) + ")");
        }
        db->ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (" +
                         juce::String(playlistID) + ", 5)");
        const auto listID = sqlite3_last_insert_rowid(db->Handle());
        for (int pos = 1; pos <= listLength; ++pos)
        {
            // 7919 shares no factor with 20,000, so the 5,000 positions pick 5,000 different
            // tracks scattered over the table: position 1 gives 7920, 2 gives 15839, and 3 wraps
            // round to 3758. The same number serves as track and medium ID because both rows were
            // inserted in one pass of the loop above.
            const auto id = juce::String(1 + (pos * 7919) % trackCount);
            db->ExecNonQuery("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos) VALUES (" +
                             juce::String(listID) + ", " + id + ", " + id + ", " + juce::String(pos) + ")");
        }
        db->ExecNonQuery("INSERT INTO Radio (Name, ServerID) VALUES ('Radio', 1)");
        radioID = sqlite3_last_insert_rowid(db->Handle());
        db->CommitTransaction();
    }

    ~BenchData()
    {
        oc::Options::Close();
        folder.deleteRecursively();
    }

    juce::File folder;
    juce::int64 playlistID = 0, radioID = 0;
    juce::ReferenceCountedObjectPtr<oc::VoteProvider> vote{new oc::VoteProvider()};
};

/** Made on first use and released before JUCE shuts down (the library's threads need it). */
std::unique_ptr<BenchData> benchData;

// Each benchmark gets here before its loop, directly or through openLibrary(), so the building is
// not timed. There is no lock, so calls must come from one thread.
BenchData& data()
{
    if (benchData == nullptr)
        benchData = std::make_unique<BenchData>();
    return *benchData;
}

/** Waits on the benchmark thread for events that arrive on a worker's queue. */
class Waiter : public oc::ILibrary::Listener
{
public:
    explicit Waiter(oc::ILibrary& libraryToWatch) : library(libraryToWatch), thread("BenchListener")
    {
        thread.start(nullptr);
        library.addListener(this, thread);
    }
    ~Waiter() override
    {
        // Unregistering comes first, so that the library has no listener on a thread that is
        // stopping. The thread is stopped here in the body because mutex and changed, which bump()
        // uses on it, are destroyed before the thread member.
        library.removeListener(this);
        thread.stop(true);
    }

    void onLibraryLoaded() override { bump(loaded); }
    void onLibraryTrackSourcePrepared(void*, oc::IOVNode::Ptr, oc::OVTrackSource::Ptr, oc::TrackList::Ptr) override
    {
        bump(prepared);
    }
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source, oc::TrackList::Ptr list,
                                       bool, oc::IAudioSource::Ptr, bool, bool) override
    {
        if (source != nullptr)
        {
            // Stored before the count goes up: the mutex taken in bump() and again in waitFor()
            // makes the list visible to the benchmark thread once it sees the new count.
            activatedList = list;
            bump(activated);
        }
    }
    void onLibraryAddTrackRef(oc::ITrackRef::Ptr) override { bump(added); }
    void onLibraryTrackMediaUpdated(oc::ITrackMedia::Ptr) override { bump(updated); }

    // Returns as soon as the counter has reached the value, also when the events came before the
    // call. After 120 seconds it gives up without telling the caller, so a benchmark that depends
    // on the result checks it afterwards.
    void waitFor(const int& counter, int value)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(120), [&] { return counter >= value; });
    }

    // Running totals that are not reset: a caller waiting for a further event has to ask for the
    // next higher number.
    int loaded = 0, prepared = 0, activated = 0, added = 0, updated = 0;
    oc::TrackList::Ptr activatedList;

private:
    void bump(int& counter)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++counter;
        }
        // Notified after the lock is released, so that the woken thread can take the mutex
        // straight away.
        changed.notify_all();
    }

    oc::ILibrary& library;
    kt::ThreadWithCallQueue thread;
    std::mutex mutex;
    std::condition_variable changed;
};

/** CPU time the library thread spends between two markers queued around the measured requests: on a
    shared machine the wall time mostly measures the other processes and the disk. */
class LibraryCpuClock
{
public:
    explicit LibraryCpuClock(oc::LibraryImp& libraryToMeasure) : library(libraryToMeasure) {}

    void start()
    {
        // Returns without waiting. The lambda holds this object's address, so the clock must live
        // until stop() has returned.
        library.getQueue().queuef([this] { begin = threadCpuSeconds(); });
    }

    /** Queues the end marker and waits for it; returns the seconds between the markers. */
    double stop()
    {
        // Shared with the queued call, so that the promise still exists while set_value()
        // finishes, even if this method has already returned.
        auto done = std::make_shared<std::promise<double>>();
        auto result = done->get_future();
        library.getQueue().queuef([this, done] { done->set_value(threadCpuSeconds() - begin); });
        return result.get();
    }

private:
    static double threadCpuSeconds()
    {
        // The clock counts the calling thread only, which is why both readings are taken inside
        // queued calls and not on the benchmark thread.
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
    }

    oc::LibraryImp& library;
    double begin = 0;
};

juce::ReferenceCountedObjectPtr<oc::LibraryImp> openLibrary()
{
    return new oc::LibraryImp(oc::Options::DatabaseFile().getFullPathName(), *data().vote, {});
}

/** One request from this thread to the library thread and its answer back on a listener's queue. */
void BM_RequestRoundTrip(benchmark::State& state)
{
    auto library = openLibrary();
    Waiter waiter(*library);
    waiter.waitFor(waiter.loaded, 1);
    int context = 0;
    int answers = 0;
    for (auto _ : state)
    {
        // One request is in flight at a time: the loop waits for the answer numbered ++answers
        // before it sends the next.
        library->getTrackSource(&context, oc::IOVNode::Ptr());
        waiter.waitFor(waiter.prepared, ++answers);
    }
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond);

/** Activating the 5,000-entry playlist right after the library opened: the list loads from the file. */
void BM_ActivatePlaylistCold(benchmark::State& state)
{
    const auto playlistID = data().playlistID;
    double cpuSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto library = openLibrary();
        auto waiter = std::make_unique<Waiter>(*library);
        waiter->waitFor(waiter->loaded, 1);
        LibraryCpuClock clock(*library);
        // Queued after loading has been reported and before the request, so that opening the
        // library stays out of the CPU figure.
        clock.start();
        state.ResumeTiming();

        library->setActive(playlistID, 5, false, false, true);
        waiter->waitFor(waiter->activated, 1);

        state.PauseTiming();
        cpuSeconds += clock.stop();
        // This also catches a wait that timed out, since the list is then still null.
        if (waiter->activatedList == nullptr || waiter->activatedList->getCount() != listLength)
            state.SkipWithError("the playlist did not load whole");
        // The waiter's destructor calls the library, so it goes first; both are released while the
        // timer is paused.
        waiter.reset();
        library = nullptr;
        state.ResumeTiming();
    }
    state.counters["entries"] = listLength;
    // The average per round in milliseconds: 0.25 s over 5 rounds gives 50.
    state.counters["library_cpu_ms"] = cpuSeconds * 1000.0 / (double) state.iterations();
}
BENCHMARK(BM_ActivatePlaylistCold)->Unit(benchmark::kMillisecond)->Iterations(5);

/** Registering and finishing 1,000 recordings of one radio; the time is the library thread's work from
    the first request to the last answer, per medium. */
void BM_RegisterAndFinishMedia(benchmark::State& state)
{
    // One real MP3, copied for every recording; its index is written once and shared through copies.
    auto sample = data().folder.getChildFile("sample.mp3");
    if (!sample.existsAsFile())
    {
        juce::ChildProcess ffmpeg;
        ffmpeg.start(juce::StringArray{"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=5", "-ac", "2",
                                       sample.getFullPathName()});
        ffmpeg.waitForProcessToFinish(60000);
    }
    int round = 0;
    double cpuSeconds = 0, wallSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto library = openLibrary();
        Waiter waiter(*library);
        waiter.waitFor(waiter.loaded, 1);
        library->setActive(data().radioID, 1, false, false, true);
        waiter.waitFor(waiter.activated, 1);
        // The media are created for the radio object that owns the activated list, so they belong
        // to the library's own instance and not to a second one.
        auto list = waiter.activatedList;
        auto radio = dynamic_cast<oc::Radio*>(list->getOwner().get());
        std::vector<oc::TrackMedia::Ptr> media;
        for (int i = 0; i < mediaCount; ++i)
        {
            // The round number keeps the second round from reusing the first round's file names.
            const auto name = "medias/bench" + juce::String(round) + "_" + juce::String(i) + ".mp3";
            auto file = oc::Options::StorageDirectory().getChildFile(name);
            sample.copyFileTo(file);
            auto medium = oc::TrackMedia::New(radio, name, "audio/mpeg");
            // Copying and closing the recordings happens here, before the clocks start.
            medium->finishWriting(file.getSize());
            media.push_back(medium);
        }
        ++round;
        LibraryCpuClock clock(*library);
        clock.start();
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();

        // The remainder spreads the recordings over 50 artists with 20 titles each: "Artist 3"
        // gets titles 3, 53, 103 and so on.
        for (int i = 0; i < mediaCount; ++i)
            library->addTrackMedia(media[(size_t) i], list, "Artist " + juce::String(i % 50),
                                   "Title " + juce::String(i), true);
        // All media are registered before the first is finished, so the two kinds of request do
        // not mix in the queue.
        waiter.waitFor(waiter.added, mediaCount);
        for (const auto& medium : media)
            library->finishTrackMedia(medium, list);
        waiter.waitFor(waiter.updated, mediaCount);

        state.PauseTiming();
        // Taken before clock.stop(), whose wait for the end marker would otherwise count as wall
        // time.
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        cpuSeconds += clock.stop();
        if (waiter.updated != mediaCount)
            state.SkipWithError("not every recording was finished");
        state.ResumeTiming();
    }
    // Divided by rounds and media: 0.8 s over 2 rounds of 1,000 gives 400 µs.
    state.counters["library_cpu_us_per_medium"] =
        cpuSeconds * 1e6 / ((double) state.iterations() * mediaCount);
    state.counters["wall_ms_per_medium"] = wallSeconds * 1e3 / ((double) state.iterations() * mediaCount);
}
BENCHMARK(BM_RegisterAndFinishMedia)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize(&argc, argv);
    // Leaving early is fine for the order of release, as no benchmark has run and no data exists
    // yet.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Left to itself, the global would be destroyed after main() returns, and so later than
    // juceInit.
    benchData.reset();
    return 0;
}
