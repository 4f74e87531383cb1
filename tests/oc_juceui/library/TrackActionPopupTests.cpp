/*
 * Opens the popup of track actions on a selection of references, clicks its rows on screen and
 * reads the outcome back from recorded library events, the stored playlist order, a core listener
 * or a replaced launcher. The fixture class adds helpers that open the panel, work out the height
 * of its rows and click a row by name. Cases within one test share the same library, so a table
 * whose actions change it depends on its order. The hooks swapped in for a test capture its locals
 * and are put back before it ends.
 */
#include "PopupFixture.h"

#include <oc_juceui/library/CreatePlaylistPanel.h>
#include <oc_juceui/library/TrackActionPanel.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/tracks/TrackRef.h>

#include <mutex>

using orvane_test::pumpUntil;

namespace
{
/** A reference outside any list, as a list holds while a recording is written (or before it has one). */
enum class Recording
{
    none,
    beingWritten,
    live
};

// The null handed to TrackRef is what leaves the reference without a list. The states differ in
// the media: none has no media object, live has one with an empty file path, and beingWritten has
// one that names a file. The shop address is stored as given, so a test can pass an unusable one.
oc::ITrackRef::Ptr looseRef(const juce::String& title, Recording recording, const juce::String& shopUrl = {})
{
    oc::Track::Ptr track = new oc::Track();
    track->setTitle(title);
    oc::Artist::Ptr artist = new oc::Artist();
    artist->Name("Loose");
    track->setArtist(artist);
    track->setShopUrl(shopUrl);
    oc::TrackMedia::Ptr media;
    if (recording != Recording::none)
        media = oc::TrackMedia::New(oc::Radio::New(),
                                    recording == Recording::live ? "" : "medias/growing.mp3", "audio/mpeg");
    return new oc::TrackRef(nullptr, track, media);
}

// Keeps the dialog requests sent out by the core in order of arrival. It has to be removed from
// the core before it is destroyed.
class CoreDialogs : public oc::IOVCore::Listener
{
public:
    void onCoreShowTrimDialog(oc::TrackRef::Ptr ref) override { trimmed.push_back(ref.get()); }
    void onCoreShowTrackExportDialog(std::vector<oc::ITrackRef::Ptr> refs, juce::String) override
    {
        exported.push_back(refs);
    }
    std::vector<oc::ITrackRef::Ptr> trimmed;
    std::vector<std::vector<oc::ITrackRef::Ptr>> exported;
};

class TrackActionPopup : public orvane_test::PopupFixture
{
protected:
    // Returns null when the panel declines to open, and then there is no box to wait for. With a
    // node the popup starts on that node's page instead of the actions. A box that fails to appear
    // is reported, but the panel is still returned.
    oc::TrackActionPanel* open(std::vector<oc::ITrackRef::Ptr> refs, oc::IOVNode::Ptr node = nullptr)
    {
        auto* panel =
            oc::TrackActionPanel::launchAsync(*coreView, std::move(refs), node, host, {40, 40, 60, 20});
        if (panel != nullptr)
            EXPECT_NE(waitForBox(), nullptr);
        return panel;
    }

    /** Sections are 15 pixels high, actions 30. */
    static int expectedRowsHeight(oc::NavigationTree& tree)
    {
        int sum = 0;
        auto view = tree.getListView();
        for (int i = 0; i < view->getEntryCount(); ++i)
            sum += isSectionRow(view->getEntry(i)) ? 15 : 30;
        return sum;
    }

    /** Clicks the row of the page on show; false when there is no such row. */
    bool clickAction(oc::TrackActionPanel& panel, const juce::String& name)
    {
        auto* tree = panel.getShownTree();
        auto* row = tree != nullptr ? rowNamed(*tree, name) : nullptr;
        if (row == nullptr)
            return false;
        screen->click(*row);
        return true;
    }
};

} // namespace

TEST_F(TrackActionPopup, TheActionsFollowTheSelectionAndThePopupFitsItsRows)
{
    auto mix = tracksOf("Mix");
    auto other = tracksOf("Other");
    ASSERT_EQ(mix.size(), 3u);
    ASSERT_EQ(other.size(), 3u);
    // The rows shared by the cases that include a finished recording from a playlist. Loose
    // references have their rows spelled out, because "Remove from playlist" is not offered for
    // them.
    const juce::String every =
        "Play next,Append to now playing,Pin,Append to playlist...,Remove from playlist,"
        "Edit Track Infos";
    // The table fixes what the selection decides. Trim and the store row go with a single track.
    // Export needs a finished recording, but one is enough: other[0] beside a growing recording
    // still gets it. A live stream is left with the store row alone.
    const struct
    {
        const char* what;
        std::vector<oc::ITrackRef::Ptr> refs;
        const char* title;
        juce::String actions;
    } cases[] = {
        {"one finished", {mix[0]}, "One - Artist", every + ",Trim,Export Tracks,Buy on Amazon"},
        {"one still recording",
         {looseRef("Growing", Recording::beingWritten)},
         "Growing - Loose",
         "Play next,Append to now playing,Pin,Append to playlist...,Edit Track Infos,Buy on Amazon"},
        {"one without recording",
         {looseRef("Bare", Recording::none)},
         "Bare - Loose",
         "Play next,Append to now playing,Pin,Append to playlist...,Edit Track Infos,Buy on Amazon"},
        {"one live", {looseRef("Live", Recording::live)}, "Live - Loose", "Buy on Amazon"},
        {"several", other, "Multiple Tracks", every + ",Export Tracks"},
        {"several with one still recording",
         {other[0], looseRef("Growing", Recording::beingWritten)},
         "Multiple Tracks",
         every + ",Export Tracks"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* panel = open(c.refs);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getHeader().getTitle().getButtonText(), juce::String(c.title));
        auto* tree = panel->getShownTree();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(rowNames(*tree).joinIntoString(","), c.actions);
        EXPECT_GT(panel->getActionCount(), 0);
        // The height is that of the rows plus a fixed 70 pixels (45 + 15 + 10), so a page with one
        // action and no section would be 100 high. New row sizes must be entered in
        // expectedRowsHeight() too.
        EXPECT_EQ(panel->getHeight(), 45 + 15 + expectedRowsHeight(*tree) + 10);
        EXPECT_FALSE(tree->getViewport()->getVerticalScrollBar().isVisible()) << "every row is in view";
        if (juce::String(c.what) == "one finished")
            screenshotBothPalettes("track-actions");
        shownBox()->exitModalState(0);
        ASSERT_TRUE(boxCloses());
    }
    EXPECT_EQ(open({}), nullptr) << "nothing to do opens nothing";
    // The box would appear asynchronously, so the message loop has to run a little before its
    // absence means anything.
    orvane_test::pumpFor(100);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(TrackActionPopup, EachActionReachesTheLibraryOrTheCoreAndClosesThePopup)
{
    // Makes Mix the list now playing, which "Play next" and "Append to now playing" need. New
    // tracks are then expected right after One, its first track.
    play("Mix");
    CoreDialogs dialogs;
    coreView->getCore().addListener(&dialogs, *coreView);
    std::vector<std::vector<oc::ITrackRef::Ptr>> edited;
    // Records the request instead of opening the editor. The lambda refers to the local edited, so
    // the launcher is reset before the test returns.
    oc::TrackActionPanel::setEditInfosLauncher(
        [&](oc::CoreView&, oc::ILibrary::Ptr, std::vector<oc::ITrackRef::Ptr> refs, juce::Colour)
        { edited.push_back(refs); });

    auto mix = tracksOf("Mix");
    auto other = tracksOf("Other");
    auto growing = looseRef("Growing", Recording::beingWritten);
    auto bare = looseRef("Bare", Recording::none);
    // Leaves the pair mix[0] and mix[1] half pinned. Such a selection still offers "Pin", which
    // pins both; the case after it then finds both pinned and is offered "Unpin".
    dynamic_cast<oc::TrackRef*>(mix[1].get())->setPinned(true);

    using Event = oc::LibraryEventRecorder::Event;
    const auto pinnedAll = [](const std::vector<oc::ITrackRef::Ptr>& refs, bool pinned)
    {
        return pumpUntil(
            [&] {
                return std::all_of(refs.begin(), refs.end(),
                                   [&](const auto& r) { return r->getPinned() == pinned; });
            });
    };
    // The order of the cases matters. "Play next" must find Mix as seeded to end at
    // One,A,B,C,Two,Three, and "Unpin" relies on the "Pin" before it. mix[2] leaves the playlist
    // halfway, yet the export and edit cases use it again: the test's pointer keeps the reference
    // alive and the panel still hands it on.
    const struct
    {
        const char* action;
        std::vector<oc::ITrackRef::Ptr> refs;
        std::function<bool()> followed;
    } cases[] = {
        {"Play next", other,
         [&]
         {
             return events->waitFor("onLibraryInsertTracksAfterFinished").has_value() &&
                    pumpUntil([&] { return storedOrder("Mix") == "One,A,B,C,Two,Three"; });
         }},
        {"Pin",
         {mix[0], mix[1]},
         [&] {
             return pinnedAll({mix[0], mix[1]}, true);
         }},
        {"Unpin",
         {mix[0], mix[1]},
         [&] {
             return pinnedAll({mix[0], mix[1]}, false);
         }},
        {"Remove from playlist",
         {mix[2], growing, bare},
         [&]
         {
             // Three references are chosen but one may arrive: growing and bare are in no list, so
             // there is nothing to remove them from.
             auto e = events->waitFor("onLibraryWantRemoveTrackRefs");
             return e.has_value() && e->refs.size() == 1 && e->refs[0] == mix[2];
         }},
        {"Append to now playing",
         {other[0]},
         [&]
         {
             // other[0] is track A, which "Play next" has already put into Mix, so the library may
             // ask about duplicates instead of finishing. Either event proves that the append
             // arrived; its source proves that it was meant for Mix.
             auto e = events->waitUntil(
                 [&](const Event& e)
                 {
                     return e.name == "onLibraryAppendTracksShouldAddDuplicates" ||
                            e.name == "onLibraryAppendTracksFinished";
                 });
             return e.has_value() && e->source != nullptr && e->source->getName() == "Mix";
         }},
        {"Export Tracks",
         {mix[0], mix[2]},
         [&] {
             return pumpUntil([&]
                              { return dialogs.exported.size() == 1 && dialogs.exported[0].size() == 2; });
         }},
        {"Trim",
         {mix[0]},
         [&]
         { return pumpUntil([&] { return dialogs.trimmed.size() == 1 && dialogs.trimmed[0] == mix[0]; }); }},
        {"Edit Track Infos",
         {mix[0], mix[2]},
         [&] { return edited.size() == 1 && edited[0].size() == 2 && edited[0][1] == mix[2]; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        events->clear();
        auto* panel = open(c.refs);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickAction(*panel, c.action));
        EXPECT_TRUE(boxCloses());
        EXPECT_TRUE(c.followed()) << events->getNames().joinIntoString(",") << " / " << storedOrder("Mix");
    }
    oc::TrackActionPanel::setEditInfosLauncher(nullptr);
    coreView->getCore().removeListener(&dialogs);
    coreView->flush();
}

TEST_F(TrackActionPopup, NothingPlayingMakesPlayNextAndAppendEndWithoutALibraryCall)
{
    auto other = tracksOf("Other");
    for (const char* action : {"Play next", "Append to now playing"})
    {
        SCOPED_TRACE(action);
        events->clear();
        auto* panel = open(other);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickAction(*panel, action));
        EXPECT_TRUE(boxCloses());
        // Gives a late event time to arrive before the counting. Failed requests count as well,
        // since a failure would also mean that the library had been asked.
        orvane_test::pumpFor(300);
        events->drain();
        EXPECT_EQ(events->count("onLibraryInsertTracksAfterFinished") +
                      events->count("onLibraryAppendTracksFinished") +
                      events->count("onLibraryRequestFailed"),
                  0);
    }
}

TEST_F(TrackActionPopup, AppendToPlaylistSlidesInThePlaylistsWithABackButton)
{
    auto other = tracksOf("Other");
    // Chosen against the list order, so that B,A in Road shows the order of the selection and not
    // that of the source list.
    auto* panel = open({other[1], other[0]});
    ASSERT_NE(panel, nullptr);
    auto& header = panel->getHeader();
    EXPECT_FALSE(header.getBackButton().isVisible());

    ASSERT_TRUE(clickAction(*panel, "Append to playlist..."));
    // The actions are page 0 of the stack, the playlists page 1 and the prompt for a name page 2.
    ASSERT_TRUE(pumpUntil([&] { return panel->getStack().getStackFocusIndex() == 1; }));
    waitForBox();
    EXPECT_TRUE(header.getBackButton().isVisible());
    EXPECT_EQ(header.getTitle().getButtonText(), "Multiple Tracks");
    auto* playlists = panel->getShownTree();
    ASSERT_NE(playlists, nullptr);
    EXPECT_TRUE(rowNames(*playlists).contains("New Playlist..."));
    EXPECT_TRUE(rowNames(*playlists).contains("Road"));
    screenshotBothPalettes("track-actions-playlists");
    busy->expectBalanced("after the drill-down");

    screen->click(header.getBackButton());
    // Going back has to take the playlists page off the stack, not just move the focus. The slide
    // must end before rows are read and clicked again.
    ASSERT_TRUE(pumpUntil(
        [&] { return panel->getStack().getStackSize() == 1 && !orvane_test::isAnythingAnimating(); }));
    EXPECT_FALSE(header.getBackButton().isVisible());
    EXPECT_TRUE(rowNames(*panel->getShownTree()).contains("Play next"));

    // Into the playlists again, and the tracks go to "Road" in the order chosen.
    ASSERT_TRUE(clickAction(*panel, "Append to playlist..."));
    ASSERT_TRUE(pumpUntil([&] { return panel->getStack().getStackFocusIndex() == 1; }));
    waitForBox();
    ASSERT_TRUE(clickAction(*panel, "Road"));
    EXPECT_TRUE(boxCloses());
    EXPECT_TRUE(pumpUntil([&] { return storedOrder("Road") == "B,A"; })) << storedOrder("Road");

    // "New Playlist..." asks for the name on the next page.
    panel = open({other[2]});
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickAction(*panel, "Append to playlist..."));
    ASSERT_TRUE(pumpUntil([&] { return panel->getStack().getStackFocusIndex() == 1; }));
    waitForBox();
    ASSERT_TRUE(clickAction(*panel, "New Playlist..."));
    ASSERT_TRUE(pumpUntil([&] { return panel->getStack().getStackFocusIndex() == 2; }));
    auto* prompt = dynamic_cast<oc::CreatePlaylistPanel*>(panel->getStack().getStackFocusContent());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(header.getTitle().getButtonText(), "C - Band");
    screenshotBothPalettes("track-actions-new-playlist");
    shownBox()->exitModalState(0);
    ASSERT_TRUE(boxCloses());
}

TEST_F(TrackActionPopup, OpenedOnThePlaylistsNodeItOffersThePlaylistsAndTheDoneButtonCloses)
{
    auto other = tracksOf("Other");
    auto playlists =
        oc::OVNode::New(dynamic_cast<oc::OVNode*>(library->getAllPlaylistsNode().get())->getOVNodeData());
    playlists->setName("Append to playlist...");
    auto* panel = open({other[0]}, playlists.get());
    ASSERT_NE(panel, nullptr);
    // Opened on a node, the popup has a fixed size instead of fitting its rows, so the size can be
    // checked before the tree has been waited for.
    EXPECT_EQ(panel->getWidth(), 320);
    EXPECT_EQ(panel->getHeight(), 390);
    ASSERT_TRUE(pumpUntil([&] { return panel->getShownTree() != nullptr; }));
    waitForBox();
    EXPECT_EQ(panel->getHeader().getTitle().getButtonText(), "A - Band");
    EXPECT_TRUE(rowNames(*panel->getShownTree()).contains("Mix"));
    EXPECT_FALSE(panel->getHeader().getBackButton().isVisible());

    panel->getHeader().setDoneButtonVisibility(true);
    screenshotBothPalettes("track-actions-on-playlists-with-done");
    screen->click(panel->getHeader().getDoneButton());
    EXPECT_TRUE(boxCloses());
}

TEST_F(TrackActionPopup, TheStoreLookupOpensOnlyAWebAddressAndNeverThroughAShell)
{
    // The runner and the test body both use started, so both take the lock, whichever thread the
    // launch comes from.
    std::mutex lock;
    std::vector<juce::StringArray> started;
    oc::DesktopLauncher::setRunner(
        [&](const juce::StringArray& args)
        {
            const std::lock_guard<std::mutex> guard(lock);
            started.push_back(args);
            return true;
        });
    const auto marker = temp.getChild("marker");
    // opened is a part that the started address must contain. An empty stored address falls back
    // to a search, recognised by "keywords=". The https address goes out with its space and
    // brackets intact. A command, another scheme or an address without a scheme starts nothing.
    const struct
    {
        const char* stored;
        const char* opened; // null: nothing is started
    } cases[] = {
        {"", "keywords="},
        {"https://shop.example/album?id=1&q=$(touch x)", "https://shop.example/album?id=1&q=$(touch x)"},
        {"$(touch MARKER)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"//shop.example/relative", nullptr},
    };
    for (const auto& c : cases)
    {
        // Puts a path in the temporary folder into the command case. Had a shell run that text,
        // the file would exist at the end of the test.
        const auto stored = juce::String(c.stored).replace("MARKER", marker.getFullPathName());
        SCOPED_TRACE(stored);
        {
            const std::lock_guard<std::mutex> guard(lock);
            started.clear();
        }
        auto* panel = open({looseRef("Song", Recording::none, stored)});
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(clickAction(*panel, "Buy on Amazon"));
        EXPECT_TRUE(boxCloses());
        const std::lock_guard<std::mutex> guard(lock);
        if (c.opened == nullptr)
        {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        ASSERT_EQ(started[0].size(), 2) << "the address is one argument of the opener";
        EXPECT_EQ(started[0][0], "xdg-open");
        EXPECT_TRUE(started[0][1].startsWith("https://") || started[0][1].startsWith("http://"));
        EXPECT_TRUE(started[0][1].contains(c.opened)) << started[0][1];
        if (stored.isEmpty())
            EXPECT_TRUE(started[0][1].contains("Song")) << "the search names the track";
    }

    // The store lookup has had two numbers: a row of the other one opens the store as well.
    {
        const std::lock_guard<std::mutex> guard(lock);
        started.clear();
    }
    // The panel opens as usual and selectRoot() then replaces its page with a hand-made one, so
    // that a row numbered 35 can be clicked whatever the panel's own page holds.
    auto* panel = open({looseRef("Song", Recording::none)});
    ASSERT_NE(panel, nullptr);
    auto root = oc::OVNode::New(oc::OVNodeData::New(0, "Song - Loose", "", "", ""));
    root->addChild(oc::OVNode::New(oc::OVNodeData::New(3, "", "", "", "")));
    root->addChild(oc::OVNode::New(oc::OVNodeData::New(35, "Shop", "", "", "")));
    panel->selectRoot(root.get());
    waitForBox();
    ASSERT_TRUE(clickAction(*panel, "Shop"));
    EXPECT_TRUE(boxCloses());
    {
        const std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_TRUE(started[0][1].contains("keywords="));
    }
    oc::DesktopLauncher::setRunner(nullptr);
    EXPECT_FALSE(marker.exists());
}
