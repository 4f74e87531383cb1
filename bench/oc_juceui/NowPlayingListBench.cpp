// The now-playing list on the message thread, over a playlist of 10,000 tracks on 200 albums with
// pictures: wheel-scrolling 50 pages (goals: median frame under 8 ms, 99th percentile under 16 ms, no
// picture decoded twice), one changed row (exactly one row filled again) and one keystroke of the search
// until the filtered list is painted (goal: 50 ms). Runs on a real X display (xvfb-run -a) with the core
// and library in a temp data folder. Frame figures are counters in milliseconds.
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylist.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistEntry.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistSearchPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/settings/Options.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace
{
constexpr int trackCount = 10000, albumCount = 200;

// Keeps the track list that the activation event carries, for the view the bench builds itself. An
// event without a list leaves the last one in place.
class ActivatedList : public oc::ILibrary::Listener
{
public:
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr, oc::TrackList::Ptr l, bool,
                                       oc::IAudioSource::Ptr, bool, bool) override
    {
        if (l != nullptr)
            list = l;
    }
    oc::TrackList::Ptr list;
};

/** The column's list and search strip on a library of 10,000 tracks, on screen. */
class BenchList : public orvane_test::CoreViewFixture
{
public:
    // The library is seeded before the core opens it, and the list and the search strip share one
    // track view, so that what is typed in the strip filters the rows of the list.
    BenchList()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        seedLibrary();
        lib = openCore();
        ActivatedList heard;
        // Listening starts before the activation, or the event could pass unheard. The listener is
        // a local object and has to be removed before the constructor ends.
        lib->addListener(&heard, *coreView);
        lib->setActive(playlistID, 5, false, false, false);
        orvane_test::pumpUntil([&] { return heard.list != nullptr; }, 30000);
        lib->removeListener(&heard);
        coreView->flush();

        playlist = std::make_unique<oc::NowPlayingPlaylist>(*coreView);
        search = std::make_unique<oc::NowPlayingPlaylistSearchPanel>(*coreView, true);
        trackView = oc::ViewFactory::createTrackView(lib.get(), *coreView, coreView->getCore().getIMixer());
        trackView->selectTrackList(heard.list.get());
        playlist->selectTrackView(lib, trackView);
        search->selectTrackView(trackView);
        host.addAndMakeVisible(*search);
        host.addAndMakeVisible(*playlist);
        search->setBounds(0, 0, 360, 75);
        playlist->setBounds(0, 75, 360, 820);
        screen = std::make_unique<orvane_test::OnScreen>(host, 360, 895);
        // The benchmarks need the full list, so the rows are awaited here, outside their timed
        // loops.
        orvane_test::pumpUntil([&] { return playlist->getNumRows() == trackCount; }, 30000);
        orvane_test::pumpFor(100);
    }
    // Takes things down in reverse: the window before the components it shows, those before their
    // track view, and the library reference before the core. The default look is reset last, while
    // the member it points to still exists.
    ~BenchList() override
    {
        screen.reset();
        playlist->aboutToClose();
        playlist.reset();
        search.reset();
        trackView = nullptr;
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    /** Draws the window's content as a frame would. */
    void paintFrame()
    {
        juce::Image image(juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
        juce::Graphics g(image);
        host.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }

    oc::OVLookAndFeel look;
    oc::ILibrary::Ptr lib;
    juce::int64 playlistID = 0;
    juce::Component host;
    std::unique_ptr<oc::NowPlayingPlaylist> playlist;
    std::unique_ptr<oc::NowPlayingPlaylistSearchPanel> search;
    oc::TrackView::Ptr trackView;
    std::unique_ptr<orvane_test::OnScreen> screen;

private:
    // Fills the tables by set-based inserts, using one number for a track, its media and its
    // position. The links between artists, albums and tracks count on the first two tables
    // numbering their rows from 1.
    void seedLibrary()
    {
        auto& db = *seed().db;
        oc::Options::StorageDirectory().getChildFile("medias/bench.mp3").replaceWithText("x");
        // One transaction spans the inserts, so SQLite commits once and not after each statement.
        db.ExecNonQuery("BEGIN");
        db.ExecNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                        "INSERT INTO Artist (Name) SELECT 'Artist ' || i FROM n");
        db.ExecNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        juce::String(albumCount) +
                        ") INSERT INTO Album (Name, Year) SELECT 'Album ' || i, 2000 FROM n");
        // Neighbouring tracks are on different albums, so 200 rows in a run need 200 pictures:
        // track 1 is on album 2, track 199 on album 200, track 200 on album 1. As 50 divides 200,
        // each album's tracks share one artist.
        db.ExecNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        juce::String(trackCount) +
                        ") INSERT INTO Track (TrackID, Title, ArtistID, AlbumID) SELECT i, 'Track ' || i, "
                        "(i % 50) + 1, (i % " +
                        juce::String(albumCount) + ") + 1 FROM n");
        // Every track names the same one-byte file, which the sizes of 1 match. Its stated length
        // is 441000 / 44100 = 10 seconds.
        db.ExecNonQuery(
            "INSERT INTO TrackMedia (TrackMediaID, TrackID, Filename, ContentType, InOffset, InSample, "
            "OutOffset, OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created, Played) "
            "SELECT TrackID, TrackID, 'medias/bench.mp3', 'audio/mpeg', 0, 0, 1, 441000, 2, 44100, "
            "441000, 1, TrackID, TrackID % 3 FROM Track");
        db.ExecNonQuery("INSERT INTO Playlist (Name) VALUES ('Big')");
        // Has to be read before the next insert, which replaces the connection's last row id.
        playlistID = sqlite3_last_insert_rowid(db.Handle());
        db.ExecNonQuery("INSERT INTO TrackList (TrackSourceID, TrackSourceKind) VALUES (" +
                        juce::String(playlistID) + ", 5)");
        const auto listID = sqlite3_last_insert_rowid(db.Handle());
        // Every seventh track is pinned: 7, 14, 21 and so on.
        db.ExecNonQuery("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos, Pinned) SELECT " +
                        juce::String(listID) + ", TrackID, TrackID, TrackID, TrackID % 7 = 0 FROM Track");
        db.ExecNonQuery("COMMIT");
        for (int album = 1; album <= albumCount; ++album)
        {
            juce::Image picture(juce::Image::RGB, 109, 109, true);
            juce::Graphics g(picture);
            // The cast comes before the division, as whole numbers would give hue 0 for each album
            // below 200. Album 50 gets 0.25.
            g.fillAll(juce::Colour::fromHSV((float) album / albumCount, 0.7f, 0.8f, 1.0f));
            auto file = oc::Options::StorageDirectory().getChildFile("albums/" + juce::String(album) +
                                                                     "_playlist.jpg");
            file.getParentDirectory().createDirectory();
            juce::FileOutputStream out(file);
            juce::JPEGImageFormat().writeImageToStream(picture, out);
        }
    }
};

// Takes a copy, so sorting leaves the caller's samples in order. The rank is rounded to the
// nearest sample: with ten values, p = 0.5 gives 4.5 + 0.5 = index 5, and p = 1 is capped at index
// 9. No samples give 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[(size_t) std::min<double>((double) values.size() - 1,
                                            p * (double) (values.size() - 1) + 0.5)];
}

/** CPU time of the calling thread (the message thread here), in milliseconds: what the other builders on
    the machine take from the wall clock does not count. */
double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

double millisecondsSince(juce::int64 start)
{
    return juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) * 1000.0;
}

// One iteration is a whole scroll from the top, and each wheel notch with its paint is one frame.
// CPU and wall time are both taken, so a slow frame can be told from a busy machine.
void BM_WheelScrollFiftyPagesOf10000Rows(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchList bench;
    auto& list = *bench.playlist;
    // A distance in pixels: 50 pages of 820 make 41000. The loop below ends only when the view
    // gets that far, so the list has to be taller than this.
    const int pages = 50 * list.getHeight();
    std::vector<double> frames, wallFrames;
    int decodes = 0, passes = 0;
    for (auto _ : state)
    {
        list.getViewport()->setViewPosition(0, 0);
        // Drops cached images that nothing else holds, so a pass does not profit from the pictures
        // of the one before.
        juce::ImageCache::releaseUnusedImages();
        const int decodedBefore = oc::TrackRow::getPictureDecodeCount();
        while (list.getViewport()->getViewPositionY() < pages)
        {
            const auto start = juce::Time::getHighResolutionTicks();
            const auto cpuStart = threadMilliseconds();
            bench.screen->wheel(list, -50.0f / 256.0f); // one notch of an X wheel
            bench.paintFrame();
            frames.push_back(threadMilliseconds() - cpuStart);
            wallFrames.push_back(millisecondsSince(start));
        }
        // The decode count runs on across passes, hence the difference.
        decodes += oc::TrackRow::getPictureDecodeCount() - decodedBefore;
        ++passes;
    }
    state.counters["frames"] = (double) frames.size() / std::max(1, passes);
    state.counters["median_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["wall_median_ms"] = percentile(wallFrames, 0.5);
    state.counters["wall_p99_ms"] = percentile(wallFrames, 0.99);
    state.counters["decodes_per_pass"] = (double) decodes / std::max(1, passes);
}
BENCHMARK(BM_WheelScrollFiftyPagesOf10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Calls the view's handler directly and pumps no messages in the loop, so the count covers fills
// made within the call. One fill per update gives 1.0.
void BM_OneRowUpdate(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchList bench;
    auto& list = *bench.playlist;
    const int fillsBefore = list.getRowFillCount();
    int updates = 0;
    for (auto _ : state)
    {
        list.onTrackViewUpdateRow(3);
        ++updates;
    }
    state.counters["rows_filled_per_update"] =
        (double) (list.getRowFillCount() - fillsBefore) / std::max(1, updates);
}
BENCHMARK(BM_OneRowUpdate)->Unit(benchmark::kMicrosecond);

// Types a 7 and deletes it in turn, so half the samples narrow the list and half restore it.
void BM_FilterKeystrokeTo10000RowsPainted(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchList bench;
    auto& list = *bench.playlist;
    // The click gives the search field the keyboard focus, so that the keys below reach it.
    bench.screen->click(bench.search->getSearchField());
    bool typed = false;
    for (auto _ : state)
    {
        // Read before the key is sent, so a refresh made while the key is handled also ends the
        // wait.
        const int refreshes = list.getRefreshCount();
        const auto start = juce::Time::getHighResolutionTicks();
        if (typed)
            bench.screen->key(juce::KeyPress(juce::KeyPress::backspaceKey));
        else
            bench.screen->type("7");
        orvane_test::pumpUntil([&] { return list.getRefreshCount() > refreshes; }, 10000);
        bench.paintFrame();
        state.SetIterationTime(millisecondsSince(start) / 1000.0);
        typed = !typed;
    }
    // After 20 rounds the last key was a backspace, so this is the row count with the search
    // emptied.
    state.counters["rows_after_last_key"] = list.getNumRows();
}
BENCHMARK(BM_FilterKeystrokeTo10000RowsPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
} // namespace
