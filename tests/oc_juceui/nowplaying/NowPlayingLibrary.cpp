/*
 * Builds a music library on disk, opens it in a running core and shows one playlist of it, so that
 * tests can act on real data; it also drives the system pointer for drags. SetUp writes the
 * database rows, recordings and album picture first, then opens the core, activates the playlists
 * and attaches the view. Tests read results from the live objects or, through a separate
 * connection, from the database file. Because announcements and input events arrive through the
 * message loop, the helpers wait by pumping it, and TearDown lets go of everything in dependency
 * order.
 */
#include "NowPlayingLibrary.h"

#include "../support/LightTheme.h"

#include <common/TempFolder.h>

#include <oc_engine/library/LibraryImp.h>
#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/settings/Options.h>

#include <future>

namespace orvane_test
{
namespace
{
// Keeps the latest list under its source ID, so a waiter can pick its own playlist out of
// announcements for others. An entry may hold a null list, which activate() does not accept as an
// answer.
class ActivatedLists : public oc::ILibrary::Listener
{
public:
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source,
                                       oc::TrackList::Ptr list, bool, oc::IAudioSource::Ptr, bool,
                                       bool) override
    {
        if (source != nullptr)
            lists[source->getID()] = list;
    }
    std::map<juce::int64, oc::TrackList::Ptr> lists;
};
} // namespace

void writePicture(const juce::File& file, juce::Colour colour)
{
    juce::Image image(juce::Image::RGB, 109, 109, true);
    juce::Graphics g(image);
    g.fillAll(colour);
    g.setColour(juce::Colours::white);
    g.fillEllipse(30.0f, 30.0f, 49.0f, 49.0f);
    file.getParentDirectory().createDirectory();
    // A FileOutputStream appends to an existing file, so without the delete a second picture would
    // land behind the bytes of the first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::JPEGImageFormat jpeg;
    EXPECT_TRUE(jpeg.writeImageToStream(image, out));
}

juce::File toneMp3()
{
    // Static, so the folder outlives the call and later fixtures find the tone already encoded.
    static TempFolder folder;
    auto target = folder.getChild("tone.mp3");
    if (!target.existsAsFile())
    {
        juce::String output;
        // Three seconds at 44100 Hz make the 132300 samples that SetUp stores for each medium. A
        // failed run is reported here but still returns the path; the copy in SetUp then fails and
        // stops the fixture.
        EXPECT_EQ(runProcess({"ffmpeg",
                              "-v",
                              "error",
                              "-y",
                              "-f",
                              "lavfi",
                              "-i",
                              "sine=frequency=440:duration=3",
                              "-ac",
                              "2",
                              "-ar",
                              "44100",
                              "-c:a",
                              "libmp3lame",
                              "-b:a",
                              "64k",
                              "-id3v2_version",
                              "0",
                              "-write_xing",
                              "0",
                              target.getFullPathName()},
                             &output),
                  0)
            << output;
    }
    return target;
}

void NowPlayingLibrary::SetUp()
{
    CoreViewFixture::SetUp();
    lightTheme();
    auto& s = seed();
    const struct
    {
        const char *title, *artist;
        bool mix;
    } tracks[] = {{"Alpha", "Ann", true}, {"Bravo", "Bob", true}, {"Charlie", "Cid", true},
                  {"delta", "Ann", true}, {"Echo", "Eve", false}, {"Foxtrot", "Fay", false},
                  {"Golf", "Gus", false}};
    // Filled in the order of tracks[], which becomes the list order. trackIDs cannot supply that
    // order, because a map iterates by its own key order.
    std::vector<juce::int64> mix, other;
    for (const auto& t : tracks)
    {
        const auto id = s.addTrack(t.artist, t.title);
        trackIDs[t.title] = id;
        (t.mix ? mix : other).push_back(id);
    }
    // The seeded recordings become real MP3 files that the mixer can decode.
    const auto mp3 = toneMp3();
    const auto size = juce::String(mp3.getSize());
    for (const auto& [title, id] : trackIDs)
    {
        const auto medium = s.mediumOf(id);
        sqlite3_stmt* stmt = nullptr;
        s.db->Prepare("SELECT Filename FROM TrackMedia WHERE TrackMediaID = ?", &stmt);
        s.db->BindInt64(&stmt, 1, medium);
        ASSERT_EQ(s.db->Step(&stmt), SQLITE_ROW);
        // The column text belongs to the statement, so it is copied into a String before Finalize
        // releases it.
        const auto name = juce::String(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0)));
        s.db->Finalize(&stmt);
        ASSERT_TRUE(mp3.copyFileTo(oc::Options::StorageDirectory().getChildFile(name)));
        s.db->ExecNonQuery(
            "UPDATE TrackMedia SET OutOffset = " + size + ", FileSize = " + size +
            ", OutSample = 132300, LengthInFrames = 132300, Played = 2, Comment = 'Live take', "
            "SampleRate = 44100 WHERE TrackMediaID = " +
            juce::String(medium));
    }
    // The tracks of "Mix" share one album of 2001 with a list-size picture.
    s.db->ExecNonQuery("INSERT INTO Album (Name, Year) VALUES ('Same', 2001)");
    // Has to be read on the same connection right after the album's INSERT, before another insert
    // replaces the value.
    albumID = sqlite3_last_insert_rowid(s.db->Handle());
    for (const auto* title : {"Alpha", "Bravo", "Charlie", "delta"})
        s.db->ExecNonQuery("UPDATE Track SET AlbumID = " + juce::String(albumID) +
                           " WHERE TrackID = " + juce::String(trackIDs[title]));
    writePicture(
        oc::Options::StorageDirectory().getChildFile("albums/" + juce::String(albumID) + "_playlist.jpg"),
        juce::Colours::darkorange);
    mixID = s.addPlaylist("Mix");
    otherID = s.addPlaylist("Other");
    mixListID = s.addList(mixID, 5, mix);
    otherListID = s.addList(otherID, 5, other);

    // The core opens the database with all rows, files and pictures already in place, so nothing
    // seeded above has to be announced to it.
    library = openCore();
    ASSERT_NE(library, nullptr);
    // "Other" is activated first just to get hold of its list; activating "Mix" afterwards leaves
    // that one active.
    otherList = activate(otherID);
    mixList = activate(mixID);
    ASSERT_NE(mixList, nullptr);

    playlist = std::make_unique<oc::NowPlayingPlaylist>(*coreView);
    trackView = oc::ViewFactory::createTrackView(library.get(), *coreView, coreView->getCore().getIMixer());
    ASSERT_NE(trackView, nullptr);
    trackView->selectTrackList(mixList.get());
    playlist->selectTrackView(library, trackView);
    ASSERT_TRUE(pumpUntil([&] { return playlist->getNumRows() == 4; })) << "the list shows the four tracks";
}

void NowPlayingLibrary::TearDown()
{
    // TearDown also runs when an assertion ended SetUp early, so the playlist may not exist yet.
    // The list goes before the views, the views before the track lists, and all of them before the
    // library and the base fixture.
    if (playlist != nullptr)
        playlist->aboutToClose();
    playlist.reset();
    for (auto& v : extraViews)
        v->aboutToClose();
    extraViews.clear();
    trackView = nullptr;
    mixList = otherList = nullptr;
    library = nullptr;
    CoreViewFixture::TearDown();
}

oc::TrackList::Ptr NowPlayingLibrary::activate(juce::int64 playlistID)
{
    ActivatedLists heard;
    library->addListener(&heard, *coreView);
    library->setActive(playlistID, 5, false, false, false);
    pumpUntil([&] { return heard.lists.count(playlistID) != 0 && heard.lists[playlistID] != nullptr; });
    // The listener lives on the stack and has to be removed before the function returns. After a
    // wait that timed out, the lookup below yields null, which SetUp checks for "Mix".
    library->removeListener(&heard);
    coreView->flush();
    return heard.lists[playlistID];
}

oc::TrackView::Ptr NowPlayingLibrary::viewOf(oc::TrackList::Ptr list)
{
    auto view = oc::ViewFactory::createTrackView(library.get(), *coreView, nullptr);
    view->selectTrackList(list.get());
    // Holding the view here keeps it alive for callers that use the result just within one
    // expression, and lets TearDown close it.
    extraViews.push_back(view);
    // Without a listener nothing publishes the snapshot the view built: this caller does.
    pumpUntil(
        [&]
        {
            view->refreshEntries();
            return view->getEntryCount() > 0;
        });
    return view;
}

juce::StringArray NowPlayingLibrary::storedTitles(juce::int64 listID)
{
    juce::StringArray titles;
    // A fresh connection sees what has been committed to the file, not what the library holds in
    // memory.
    auto db = oc::Database::Create(databaseFile());
    sqlite3_stmt* stmt = nullptr;
    db->Prepare("SELECT Track.Title FROM TrackRef JOIN Track ON Track.TrackID = TrackRef.TrackID "
                "WHERE TrackRef.TrackListID = ? ORDER BY TrackRef.Pos",
                &stmt);
    db->BindInt64(&stmt, 1, listID);
    while (db->Step(&stmt) == SQLITE_ROW)
        titles.add(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0)));
    db->Finalize(&stmt);
    return titles;
}

void NowPlayingLibrary::settleLibrary()
{
    auto* imp = dynamic_cast<oc::LibraryImp*>(library.get());
    ASSERT_NE(imp, nullptr);
    // A marker queued twice runs after what the library queued and after the deliveries it pushed back.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto& queue = imp->getQueue();
    // The flag is shared and captured by value, so a marker that runs after the wait has timed out
    // still has a flag to set.
    queue.queuef([&queue, done] { queue.queuef([done] { done->store(true); }); });
    ASSERT_TRUE(pumpUntil([&] { return done->load(); }, 10000)) << "the library thread did not settle";
    coreView->flush();
}

std::map<juce::String, oc::ITrackRef::Ptr> NowPlayingLibrary::refsByTitle(oc::TrackView& view)
{
    // Titles serve as keys, so of two references with the same title the later one would win; the
    // seeded titles are all different. Looking up an absent title with [] gives a null reference.
    std::map<juce::String, oc::ITrackRef::Ptr> refs;
    for (auto& ref : view.getAllTrackRefs())
        refs[ref->getITrack()->getTitle()] = ref;
    return refs;
}

//==================================================================================================
XPointer::XPointer()
{
    juce::Desktop::getInstance().addGlobalMouseListener(&seen);
}

XPointer::~XPointer()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(&seen);
}

void XPointer::moveTo(juce::Component& target, juce::Point<int> local)
{
    const auto goal = target.localPointToGlobal(local);
    // The first move has no known start, so all four steps go to the goal itself. Later moves
    // interpolate: from x 100 to 200 they visit 125, 150, 175 and 200. Multiplying before dividing
    // makes the last step land exactly on the goal.
    const auto from = at.x < 0 ? goal : at;
    // Several steps, as a hand would move: JUCE starts a drag and tracks its targets on movement.
    for (int step = 1; step <= 4; ++step)
    {
        const auto p = from + (goal - from) * step / 4;
        runProcess({"xdotool", "mousemove", juce::String(p.x), juce::String(p.y)});
        pumpUntil([&] { return seen.position == p; }, 2000);
    }
    at = goal;
}

void XPointer::press()
{
    // Counting from the current value keeps an earlier press from satisfying the wait, which gives
    // up after two seconds without failing the test.
    const int downs = seen.downs;
    runProcess({"xdotool", "mousedown", "1"});
    pumpUntil([&] { return seen.downs > downs; }, 2000);
}

void XPointer::release()
{
    const int ups = seen.ups;
    runProcess({"xdotool", "mouseup", "1"});
    pumpUntil([&] { return seen.ups > ups; }, 2000);
    // Leaves the message loop some time for work that follows the button-up, before the caller
    // looks at the outcome of a drop.
    pumpFor(50);
}
} // namespace orvane_test
