/*
 * Times two uses of the track repository: loading a 5,000-entry list through newly built
 * repositories, and inserting 200 entries behind the head of that list, with or without an
 * enclosing transaction. The library file is filled with plain SQL on first use and stays in a
 * temp folder until the process ends. The loading run opens this master file directly, while the
 * inserting run takes a new copy for each iteration, so its entries never reach the master. Both
 * find the list through an owner object whose ID matches the stored row.
 */
#include <oc_basics/db/Database.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/personal/OVPlaylist.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_data/tracks/TrackRepository.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int trackCount = 20000;
constexpr int listLength = 5000;

/** A library file with 20,000 tracks, each with one finished recording whose (empty) file exists, and
    one list of 5,000 entries; built once in a temp folder and copied for every run that changes it. */
class BenchLibrary
{
public:
    BenchLibrary()
    {
        // createTempFile only picks an unused name; the directory itself is made by the next call.
        folder = juce::File::createTempFile("orvane_bench");
        folder.createDirectory();
        // Kept so that the destructor can put the setting back.
        previousStorage = oc::Options::StorageDirectory();
        oc::Options::StorageDirectory(folder);
        oc::Options::RemoveShortMedias(false);

        auto db = oc::Database::Init(master());
        // One transaction spans the 45,001 inserts below; committing each by itself would make the
        // setup far slower.
        db->BeginTransaction();
        auto medias = folder.getChildFile("medias");
        medias.createDirectory();
        for (int i = 1; i <= trackCount; ++i)
        {
            const auto name = "medias/" + juce::String(i) + ".mp3";
            folder.getChildFile(name).create();
            // No ID is given, so the code relies on a new, empty table numbering its rows 1, 2, 3
            // and so on. The TrackMedia row uses i as its TrackID, and the list entries later use
            // one number for both track and medium.
            db->ExecNonQuery("INSERT INTO Track (Title) VALUES ('Track " + juce::String(i) + "')");
            db->ExecNonQuery("INSERT INTO TrackMedia (TrackID, Filename, ContentType, OutOffset, OutSample, "
                             "NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created) VALUES (" +
                             juce::String(i) + ", '" + name +
                             "', 'audio/mpeg', 1000, 441000, 2, 44100, 441000, 1000, " + juce::String(i) +
                             ")");
        }
        // As the first row this list gets ID 1, which the entries below name as their TrackListID.
        // TrackSourceID 1 is the ID that listOwner() sets.
        db->ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (1, 5)");
        for (int pos = 1; pos <= listLength; ++pos)
        {
            // 7919 and 20,000 have no common factor, so the 5,000 positions yield 5,000 different
            // IDs, and the added 1 keeps them within 1 to 20,000. Position 1 gives 7920, position
            // 2 gives 15839, and position 3 wraps round to 3758.
            const auto id = juce::String(1 + (pos * 7919) % trackCount); // spread over all tracks
            db->ExecNonQuery("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos) VALUES (1, " +
                             id + ", " + id + ", " + juce::String(pos) + ")");
        }
        db->CommitTransaction();
    }

    ~BenchLibrary()
    {
        oc::Options::StorageDirectory(previousStorage);
        folder.deleteRecursively();
    }

    juce::File master() const { return folder.getChildFile("library.db"); }

    /** A copy of the library file for a run that changes it. */
    juce::File copy() const
    {
        auto file = folder.getChildFile("work.db");
        master().copyFileTo(file);
        return file;
    }

private:
    juce::File folder, previousStorage;
};

// Built on the first call and shared by both benchmarks; its destructor removes the folder when
// the process exits.
BenchLibrary& library()
{
    static BenchLibrary instance;
    return instance;
}

/** The repositories as the library wires them, over one connection, with empty caches. */
struct Repositories
{
    explicit Repositories(const juce::File& file) : db(oc::Database::Init(file)), albums(artists)
    {
        radios.Init(db);
        artists.Init(db);
        albums.Init(db);
        tracks.Init(db);
        tracks.setRadioRepository(&radios);
        tracks.setArtistRepository(&artists);
        tracks.setAlbumRepository(&albums);
    }

    // The order of these members matters: albums is constructed from artists, and tracks is given
    // pointers to the other three repositories. Being last, tracks is destroyed before them, and
    // the connection pointer goes last of all.
    oc::Database::Ptr db;
    oc::RadioRepository radios;
    oc::ArtistRepository artists;
    oc::AlbumRepository albums;
    oc::TrackRepository tracks;
};

oc::OVPlaylist::Ptr listOwner()
{
    auto owner = oc::OVPlaylist::New();
    owner->setID(1);
    return owner;
}

// New repositories in each iteration keep the caches cold, so the time also includes opening the
// file and tearing the repositories down.
void BM_LoadTrackListColdCaches(benchmark::State& state)
{
    const auto file = library().master();
    for (auto _ : state)
    {
        Repositories repositories(file);
        auto list = repositories.tracks.getTrackList(listOwner());
        if (list == nullptr || list->getCount() != listLength)
            state.SkipWithError("the list did not load whole");
        benchmark::DoNotOptimize(list);
    }
    state.counters["entries"] = listLength;
}
BENCHMARK(BM_LoadTrackListColdCaches)->Unit(benchmark::kMillisecond)->Iterations(5);

/** 200 entries inserted one after another right after the head of the 5,000-entry list; argument 1
    wraps them in one enclosing transaction. */
void BM_InsertAfterHead(benchmark::State& state)
{
    const bool enclosing = state.range(0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto repositories = std::make_unique<Repositories>(library().copy());
        auto list = repositories->tracks.getTrackList(listOwner());
        // Fetched to give head its type; the value is replaced by the list's first entry below.
        auto head = list->getCurrentTrackRef();
        {
            // The read lock covers only this block and is released before the inserts change the
            // list. Dereferencing begin() needs a list that is not empty, which the stored entries
            // ensure.
            auto locked = list->getState();
            const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
            head = const_cast<oc::TrackRef*>(&*locked.state.tracks.begin());
        }
        state.ResumeTiming();

        if (enclosing)
            repositories->db->BeginTransaction();
        // The head stays the same throughout, so each new entry lands directly behind it and in
        // front of those added before: afterwards the head is followed by the 200th, the 199th and
        // so on down to the first.
        for (int i = 0; i < 200; ++i)
            repositories->tracks.insert(
                list->insertTrackRefAfter(head->getTrack(), head->getTrackMedia(), head));
        if (enclosing)
            repositories->db->CommitTransaction();

        state.PauseTiming();
        // Torn down with the clock stopped, and before the next copy() writes over the same
        // work.db.
        repositories.reset();
        state.ResumeTiming();
    }
    state.counters["inserts"] = 200;
}
BENCHMARK(BM_InsertAfterHead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
