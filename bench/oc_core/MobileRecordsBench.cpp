// The mobile layer's records on a real database file: loading a playlist of 10,000 entries with their
// media and artists, filtering such a list by two words, and importing a station directory of 20 genres
// of 500 stations each from the stand-in server.
#include "BenchMobileFolder.h"
#include "common/FixtureServer.h"

#include <oc_core/entities/MobileSchema.h>
#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/radiosources/ShoutcastRadioProvider.h>

#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/Transaction.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace
{
// Builds its own test data and then times three operations on it. The playlist load reads back
// through a repository what makePlaylist() committed to the shared mobile folder's database. The
// filter works on a list held only in memory. The import fills a station table from a local server
// and watches the row count to learn when it is done. Clearing media IDs, emptying the table and
// other upkeep between passes are kept out of the timings where they would distort them.
constexpr int playlistSize = 10000;

/** A stored playlist of playlistSize entries over 100 artists; the media are stored without files. */
juce::int64 makePlaylist(orvane_bench::MobileFolder& mobile)
{
    auto& database = mobile.database;
    oc::ArtistRepository artists(database);
    oc::PlaylistRepository playlists;
    playlists.Init(database);
    // One transaction spans the artists, the playlist and its media, so filling the file takes a
    // single commit at the end instead of one per insert.
    oc::Transaction transaction(*database);
    std::vector<oc::Artist::Ptr> made;
    for (int i = 0; i < 100; ++i)
    {
        oc::Artist::Ptr artist = new oc::Artist();
        artist->Name("Bench Artist " + juce::String(i));
        artists.insert(artist);
        made.push_back(artist);
    }
    oc::Playlist::Ptr playlist = new oc::Playlist();
    playlists.Insert(playlist);
    for (int i = 0; i < playlistSize; ++i)
    {
        oc::Media::Ptr media =
            new oc::Media("medias/bench-" + juce::String(i) + ".mp3", "audio/mpeg", 0, 0, false);
        media->SetBegin(0, 0, 0, 44100);
        media->SetEnd(4000000, 44100 * 200, 44100 * 200, 4000000);
        // Spreads the artists evenly: media 0, 100, 200 and so on share the first artist, which
        // gives each of the 100 artists 100 media.
        media->MediaArtist(made[(size_t) i % made.size()]);
        media->Title("Song " + juce::String(i) + (i % 7 == 0 ? " Harbour" : ""));
        media->Album(i % 3 == 0 ? "Night Ferry" : "Day Trip");
        media->SourceFeedName("Bench Radio");
        playlists.Medias().Insert(media);
        playlist->Append(playlists, media);
        media->MediaID(0); // released without touching files that were never made
    }
    transaction.commit();
    playlists.Close();
    return playlist->PlaylistID();
}

void BM_LoadPlaylistOf10000Entries(benchmark::State& state)
{
    auto& mobile = orvane_bench::mobileFolder();
    // Static because the benchmark library may call this function several times while it settles
    // on an iteration count; the playlist is stored on the first call and its ID reused.
    static const auto id = makePlaylist(mobile);
    oc::PlaylistRepository playlists;
    playlists.Init(mobile.database);
    for (auto _ : state)
    {
        auto playlist = playlists.GetByID(id);
        if (playlist == nullptr || playlist->EntryCount() != playlistSize)
            state.SkipWithError("the playlist did not load whole");
        state.PauseTiming();
        // Loaded media are finished and stored: keep their (missing) files out of the measurement.
        for (auto& entry : playlist->Entries())
            entry.EntryMedia()->MediaID(0);
        // Dropped while the clock is stopped, and only after the IDs are cleared, so that
        // releasing 10,000 entries does not count as loading time.
        playlist = nullptr;
        state.ResumeTiming();
    }
    playlists.Close();
    state.SetItemsProcessed(state.iterations() * playlistSize);
}
BENCHMARK(BM_LoadPlaylistOf10000Entries)->Unit(benchmark::kMillisecond);

void BM_FilteredCloneOf10000EntriesTwoWords(benchmark::State& state)
{
    oc::Playlist::Ptr playlist = new oc::Playlist();
    oc::Artist::Ptr artist = new oc::Artist();
    artist->Name("Bench Artist");
    for (int i = 0; i < playlistSize; ++i)
    {
        oc::Media::Ptr media = new oc::Media("medias/f.mp3", "audio/mpeg");
        media->MediaArtist(artist);
        // Every 7th title has Harbour and every 3rd album Ferry, so both words meet at multiples
        // of 21: 477 of the 10,000 entries.
        media->Title("Song " + juce::String(i) + (i % 7 == 0 ? " Harbour" : ""));
        media->Album(i % 3 == 0 ? "Night Ferry" : "Day Trip");
        oc::PlaylistEntry entry;
        entry.EntryMedia(media);
        playlist->Entries().push_back(entry);
    }
    for (auto _ : state)
    {
        // The stray blanks and mixed case make the filter text differ from the stored words, as
        // typed input would. The clone is released at the end of each pass, inside the timing.
        auto filtered = playlist->FilteredClone("  harbour  FERRY ", false);
        benchmark::DoNotOptimize(filtered);
    }
    state.SetItemsProcessed(state.iterations() * playlistSize);
}
BENCHMARK(BM_FilteredCloneOf10000EntriesTwoWords)->Unit(benchmark::kMillisecond);

void BM_ImportDirectoryOf20GenresX500Stations(benchmark::State& state)
{
    auto& mobile = orvane_bench::mobileFolder();
    orvane_test::FixtureServer server("shoutcast/shoutcast_server.py", {"--generate", "20", "500"}, 600.0);
    if (!server.isRunning())
    {
        state.SkipWithError("the directory stand-in did not start");
        return;
    }
    oc::Options::ShoutcastDirectoryUrl(server.url(""));
    for (auto _ : state)
    {
        state.PauseTiming();
        // Rows left from the previous pass would satisfy the count below at once, and the wait
        // would end before anything was imported.
        mobile.database->ExecNonQuery("DELETE FROM ShoutcastRadio");
        state.ResumeTiming();
        auto provider = oc::IShoutcastRadioProvider::New();
        provider->Start();
        // The import counts as finished when all 20 * 500 = 10,000 rows are visible. Polling every
        // 2 ms adds up to about that much to the measured time, as well as the cost of the count
        // queries.
        while (mobile.database->ExecGetCount("SELECT COUNT(*) FROM ShoutcastRadio") < 20 * 500)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        provider->Stop();
    }
    state.SetItemsProcessed(state.iterations() * 20 * 500);
}
BENCHMARK(BM_ImportDirectoryOf20GenresX500Stations)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
