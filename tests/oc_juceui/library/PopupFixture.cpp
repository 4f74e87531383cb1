/*
 * Seeds a database with stations, personal radios and playlists, puts real audio behind the seeded
 * recordings, and opens the core on the result. The helpers then work from two sides: some send
 * requests to the library and wait for the answering event or callback, others read the stored
 * rows through the seed's own database handle. Tests can thus compare what a popup shows with what
 * was saved. Rows and files are written before the core opens, and the recorders are made after it
 * because they attach to the library and the core view.
 */
#include "PopupFixture.h"

#include <common/TempFolder.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/nodes/OVNode.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

namespace orvane_test
{
namespace
{
// Keeps the second node of the callback, the one prepare() hands out. A null value means no answer
// has come yet, which is what prepare() polls for.
class PreparedNode : public oc::OVListView::Listener
{
public:
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { prepared = p; }
    oc::IOVNode::Ptr prepared;
};

/** One ten-second MP3 for every seeded recording (the seeded rows say 441,000 frames at 44.1 kHz). */
/** A context no earlier request of the test used, so an answer is told from the answers before it. */
void* freshContext()
{
    // Counting from 1 keeps the context from ever being null: the first call gives 16, the second
    // 32. The value serves here as a tag to compare, not as an address to read.
    static std::atomic<std::uintptr_t> next{1};
    return reinterpret_cast<void*>(next++ << 4);
}

juce::File realRecording(const TempFolder& temp)
{
    const auto mp3 = temp.getChild("tone.mp3");
    // One tone serves the whole temp folder, so a second call reuses the file. A failed sox run is
    // reported without stopping here; copying the absent file in SetUp then fails its assertion.
    if (!mp3.existsAsFile())
        EXPECT_EQ(runProcess({"sox", "-n", "-r", "44100", "-c", "2", "-C", "128", mp3.getFullPathName(),
                              "synth", "10", "sine", "440", "vol", "0.3"}),
                  0);
    return mp3;
}
} // namespace

void PopupFixture::SetUp()
{
    CoreViewFixture::SetUp();
    lightTheme();
    auto& s = seed();
    const auto jazz = s.addRadio("Jazz FM", 5);
    const auto rock = s.addRadio("Rock FM", 6);
    const auto news = s.addRadio("News FM", 7);
    s.db->ExecNonQuery("UPDATE Radio SET UserStarted=1");
    // News FM stays out of the favourites, so a favourites level lists just Jazz FM and Rock FM.
    s.db->ExecNonQuery("UPDATE Radio SET Favorite=1 WHERE RadioID IN (" + juce::String(jazz) + ", " +
                       juce::String(rock) + ")");
    const auto mine = s.addPersonalRadio("Mine");
    s.addPersonalRadio("Evening");
    s.db->ExecNonQuery("UPDATE PersonalRadio SET UserStarted=1");
    // Only "Mine" gets stations. "Evening" starts empty, which gives tests a personal radio to add
    // to.
    for (auto feed : {jazz, rock, news})
        s.db->ExecNonQuery("INSERT INTO PersonalRadioFeed (PersonalRadioID, FeedID, FeedKind) VALUES (" +
                           juce::String(mine) + ", " + juce::String(feed) + ", 1)");
    s.addPlaylist("Road");
    s.addList(s.addPlaylist("Mix"), 5,
              {s.addTrack("Artist", "One"), s.addTrack("Artist", "Two"), s.addTrack("Artist", "Three")});
    s.addList(s.addPlaylist("Other"), 5,
              {s.addTrack("Band", "A"), s.addTrack("Band", "B"), s.addTrack("Band", "C")});
    s.db->ExecNonQuery("UPDATE Playlist SET UserStarted=1");

    const auto mp3 = realRecording(temp);
    // Replaces the content of each seeded file but keeps its name, so the file names stored in the
    // database still match.
    for (const auto& file : juce::RangedDirectoryIterator(
             oc::Options::StorageDirectory().getChildFile("medias"), false, "seed*.mp3"))
        ASSERT_TRUE(mp3.copyFileTo(file.getFile()));
    // The rows tell the player where each recording ends: at the end of the real file.
    s.db->ExecNonQuery("UPDATE TrackMedia SET FileSize=" + juce::String(mp3.getSize()) +
                       ", OutOffset=" + juce::String(mp3.getSize()));

    // Everything above must be in place by now, as the recorders and the window below are built
    // around the opened core.
    library = openCore();
    ASSERT_NE(library, nullptr);
    events = std::make_unique<oc::LibraryEventRecorder>(library);
    busy = std::make_unique<NavigationRecorder>(*coreView->getCore().getNavigation(), *coreView);
    screen = std::make_unique<OnScreen>(host, 700, 700);
}

// Takes things down from the outside in: an open box is dismissed first and its closing awaited,
// pending core view work is flushed, then the recorders and the window go before the library
// reference and the base fixture's teardown.
void PopupFixture::TearDown()
{
    if (auto* box = shownBox())
        box->exitModalState(0);
    boxCloses();
    coreView->flush();
    busy.reset();
    screen.reset();
    events.reset();
    library = nullptr;
    CoreViewFixture::TearDown();
}

// Uses a throwaway list view: it selects the node, waits for the callback and closes the view
// again. Returns null, with a test failure recorded, when no prepared node arrives.
oc::IOVNode::Ptr PopupFixture::prepare(oc::IOVNode::Ptr node)
{
    auto view = oc::ViewFactory::createListView(library.get(), *coreView, node, false);
    PreparedNode heard;
    // Listening starts before the selection so that the answer cannot be missed. The listener
    // lives on this stack frame, so it has to be removed before returning.
    view->addListener(&heard);
    view->selectNode(node);
    EXPECT_TRUE(pumpUntil([&] { return heard.prepared != nullptr; }));
    view->removeListener(&heard);
    view->aboutToClose();
    return heard.prepared;
}

// Looks at direct children only and returns the first match, pointing at the child itself and not
// at a copy. A null parent fails the cast and gives null, so a failed prepare() can be passed
// straight in.
oc::IOVNode::Ptr PopupFixture::childNamed(const oc::IOVNode::Ptr& parent, const juce::String& name)
{
    auto* node = dynamic_cast<oc::OVNode*>(parent.get());
    if (node == nullptr)
        return nullptr;
    for (auto& child : node->getChildren())
        if (child.getData() != nullptr && child.getData()->getName() == name)
            return const_cast<oc::OVNode*>(&child);
    return nullptr;
}

oc::IOVNode::Ptr PopupFixture::playlistNode(const juce::String& name)
{
    return childNamed(prepare(library->getAllPlaylistsNode()), name);
}

// Starts from a hand-made node and lets prepare() fill in its children. Returns null when no child
// has the name or when the child's payload is not a personal radio.
oc::OVPersonalRadio::Ptr PopupFixture::personalRadio(const juce::String& name)
{
    auto yours = prepare(oc::OVNode::New(oc::OVNodeData::New(17, "Your Personal Radios", "", "", "")).get());
    auto node = childNamed(yours, name);
    return node != nullptr ? dynamic_cast<oc::OVPersonalRadio*>(node->getData().get()) : nullptr;
}

std::vector<oc::ITrackRef::Ptr> PopupFixture::tracksOf(const juce::String& playlist)
{
    auto node = playlistNode(playlist);
    EXPECT_NE(node, nullptr) << playlist;
    // A new tag per call keeps the wait below from accepting the recorded answer to an earlier
    // request for the same playlist.
    auto* context = freshContext();
    library->getTrackSource(context, node);
    auto prepared =
        events->waitUntil([&](const oc::LibraryEventRecorder::Event& e)
                          { return e.name == "onLibraryTrackSourcePrepared" && e.context == context; });
    std::vector<oc::ITrackRef::Ptr> refs;
    if (!prepared || prepared->list == nullptr)
        return refs;
    auto locked = prepared->list->getState();
    // The read lock is held while the list is walked, so the tracks cannot change under the loop.
    // The references are collected inside it and returned after it is released.
    const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
    for (auto& ref : locked.state.tracks)
        refs.push_back(const_cast<oc::TrackRef*>(&ref));
    return refs;
}

// A null transport, a null stream or a stream without a track reference just keeps the wait going.
// The assertion ends this method only, not the test that called it.
void PopupFixture::play(const juce::String& playlist)
{
    library->setActive(playlistNode(playlist), true, false, false);
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            auto* transport = coreView->getCore().getTransport();
            auto stream = transport != nullptr ? transport->getCurrentStream() : nullptr;
            return stream != nullptr && stream->getITrackRef() != nullptr;
        },
        10000))
        << "transport plays no track of " << playlist;
}

void PopupFixture::libraryCaughtUp()
{
    // The library answers in the order it was asked: the answer to a request sent now comes after the
    // effects of everything sent before.
    auto* context = freshContext();
    // The playlists themselves are of no interest; the request is sent for its answer, recognised
    // by the fresh context. Use this before checking that something did not change, where polling
    // the database would succeed too early.
    library->getPlaylists(context, library->getAllPlaylistsNode());
    EXPECT_TRUE(events
                    ->waitUntil([&](const oc::LibraryEventRecorder::Event& e)
                                { return e.name == "onLibraryNodePrepared" && e.context == context; })
                    .has_value());
}

// Binds the name as the query's single parameter, so quotes in it need no escaping. No matching
// rows give an empty string, and the statement is finalized after the last row.
juce::String PopupFixture::storedNames(const char* sql, const juce::String& name)
{
    juce::StringArray names;
    sqlite3_stmt* stmt = nullptr;
    seed().db->Prepare(sql, &stmt);
    seed().db->BindText(&stmt, 1, name);
    while (seed().db->Step(&stmt) == SQLITE_ROW)
        names.add(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0)));
    seed().db->Finalize(&stmt);
    return names.joinIntoString(",");
}

// Goes from the playlist to its list, the list's references and their tracks. The kind 5, also
// given to addList() in SetUp, keeps out lists of other source kinds that happen to have the same
// id.
juce::String PopupFixture::storedOrder(const juce::String& playlist)
{
    return storedNames("SELECT Track.Title FROM Playlist JOIN TrackList ON TrackList.TrackSourceID = "
                       "Playlist.PlaylistID AND TrackList.TrackSourceKind = 5 JOIN TrackRef ON "
                       "TrackRef.TrackListID = TrackList.TrackListID JOIN Track ON Track.TrackID = "
                       "TrackRef.TrackID WHERE Playlist.Name = ? ORDER BY TrackRef.Pos",
                       playlist);
}

// Sorting by name makes the result independent of insertion order: "Mine" is seeded with Jazz,
// Rock, News and reads "Jazz FM,News FM,Rock FM".
juce::String PopupFixture::storedFeeds(const juce::String& personalRadio)
{
    return storedNames(
        "SELECT Radio.Name FROM PersonalRadioFeed JOIN PersonalRadio ON "
        "PersonalRadio.PersonalRadioID = PersonalRadioFeed.PersonalRadioID JOIN Radio ON "
        "Radio.RadioID = PersonalRadioFeed.FeedID WHERE PersonalRadio.Name = ? ORDER BY Radio.Name",
        personalRadio);
}

// An entry without a node or payload counts as an ordinary row, so rowNames() still lists it.
bool PopupFixture::isSectionRow(const oc::OVListView::Entry& entry)
{
    auto node = entry.getIOVNode();
    return node != nullptr && node->getData() != nullptr && node->getData()->getKind() == 3;
}

// Searches the components on screen, so a row whose component has not been made yet gives null.
// Call waitForBox() first after opening a box or changing its page.
oc::NavigationListEntry* PopupFixture::rowNamed(oc::NavigationTree& tree, const juce::String& name)
{
    return dynamic_cast<oc::NavigationListEntry*>(findShown(
        [&](juce::Component& c)
        {
            auto* row = dynamic_cast<oc::NavigationListEntry*>(&c);
            return row != nullptr && tree.isParentOf(row) && row->getEntry().getName() == name;
        }));
}

// Reads the list view's entries and not the row components, so names appear even when no component
// shows them. A tree without a view gives an empty array.
juce::StringArray PopupFixture::rowNames(oc::NavigationTree& tree)
{
    juce::StringArray names;
    auto view = tree.getListView();
    for (int i = 0; view != nullptr && i < view->getEntryCount(); ++i)
        if (!isSectionRow(view->getEntry(i)))
            names.add(view->getEntry(i).getName());
    return names;
}

// Waits in stages: for the box to appear, for animations to end, and for the rows to be created.
// Returns null if no box turned up, so callers that need one must check.
juce::CallOutBox* PopupFixture::waitForBox()
{
    juce::CallOutBox* box = nullptr;
    pumpUntil([&] { return (box = shownBox()) != nullptr; });
    pumpUntil([] { return !isAnythingAnimating(); });
    pumpFor(50); // the tree view makes its row components on the message loop
    return box;
}

void PopupFixture::screenshotBothPalettes(const juce::String& name)
{
    auto* box = shownBox();
    ASSERT_NE(box, nullptr);
    pumpUntil([] { return !isAnythingAnimating(); });
    writeScreenshot(*box, name + "-light");
    // The palette is switched on the box alone and inherited by its children. Setting null
    // afterwards returns the box to the inherited light look, and the short pumps let repaints
    // happen.
    box->setLookAndFeel(&dark);
    pumpFor(50);
    writeScreenshot(*box, name + "-dark");
    box->setLookAndFeel(nullptr);
    pumpFor(20);
}
} // namespace orvane_test
