/*
 * Checks the menu the library offers for a selection of tracks: its entries, their order and the
 * root's name. A case gives its selection as Medium and pinned values; makeRef turns them into
 * references built in memory, getTrackActions makes a node tree from them, and describe flattens
 * the tree's first level for one string comparison. A second test looks at the playlist entry,
 * which carries the data of the library's own playlists node, and at an empty selection.
 */
#include "common/engine/LibraryFixture.h"

#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>
#include <oc_engine/library/TrackActions.h>

using orvane_test::LibraryFixture;

namespace
{
// Live and LiveFinished get a medium with an empty path, Writing and Finished one with a path
// under medias/. None leaves the reference with a null medium, so makeRef must not touch the
// medium in that case.
enum class Medium
{
    Writing,
    Finished,
    Live,
    LiveFinished,
    None
};

struct Entry
{
    Medium medium;
    bool pinned;
};

oc::ITrackRef::Ptr makeRef(const Entry& entry, const juce::String& title)
{
    oc::TrackMedia::Ptr medium;
    const bool live = entry.medium == Medium::Live || entry.medium == Medium::LiveFinished;
    if (entry.medium != Medium::None)
        medium = oc::TrackMedia::New(nullptr, live ? juce::String() : "medias/" + title + ".mp3", "audio/mpeg");
    if (entry.medium == Medium::Finished || entry.medium == Medium::LiveFinished)
        medium->finishWriting();
    oc::Track::Ptr track(new oc::Track());
    track->setTitle(title);
    oc::TrackRef::Ptr ref(new oc::TrackRef(nullptr, track, medium));
    ref->setPinned(entry.pinned);
    // The count lives in the object, so the interface Ptr built from the raw pointer takes its own
    // reference before the local ref lets go.
    return ref.get();
}

/** The menu as "kind:name" lines; sections read "-", icons follow in brackets. */
juce::StringArray describe(const oc::IOVNode::Ptr& root)
{
    juce::StringArray lines;
    auto* node = dynamic_cast<oc::OVNode*>(root.get());
    for (auto& child : node->getChildren())
    {
        const int kind = child.getData()->getKind();
        if (kind == oc::TrackActions::Section)
        {
            lines.add("-");
            continue;
        }
        // Data may be shared with another node, as the playlist entry's is, so a name set on the
        // child itself wins over the one in the data.
        const juce::String name = child.getName().isNotEmpty() ? child.getName() : child.getData()->getName();
        const auto icon = child.getData()->getIcon();
        lines.add(juce::String(kind) + ":" + name + (kind != 18 && icon.isNotEmpty() ? " [" + icon + "]" : ""));
    }
    return lines;
}

struct Case
{
    const char* what;
    std::vector<Entry> selection;
    // The value t0 marks a single selection and is not compared itself: the root must then be
    // named like column 6 of the reference.
    const char* rootName;
    std::vector<const char*> menu;
};
} // namespace

class TrackActionsTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        openLibrary();
    }
};

TEST_F(TrackActionsTest, MenuDependsOnWritingLivePinnedAndCount)
{
    const char* playNext = "27:Play next";
    const char* append = "28:Append to now playing";
    const char* pin = "30:Pin [PinInactiveIPad@2x.png]";
    const char* unpin = "30:Unpin [PinActiveIPad.png@2x.png]";
    const char* toPlaylist = "18:Append to playlist...";
    const char* remove = "31:Remove from playlist [DeleteIPad.png@2x.png]";
    const char* edit = "33:Edit Track Infos";
    const char* trim = "29:Trim";
    const char* exportTracks = "32:Export Tracks";
    const char* buy = "36:Buy on Amazon";

    // The rows fix these rules: Unpin shows only when every selected track is pinned, Remove needs
    // a finished recording that is not live, and Trim and Buy appear only for a single track. A
    // lone finished live stream expects two sections in a row, the first one empty.
    const std::vector<Case> cases = {
        {"one recording still written", {{Medium::Writing, false}}, "t0",
         {"-", playNext, append, "-", pin, toPlaylist, "-", edit, "-", buy}},
        {"one finished recording", {{Medium::Finished, false}}, "t0",
         {"-", playNext, append, "-", pin, toPlaylist, remove, "-", edit, trim, exportTracks, "-", buy}},
        {"one pinned finished recording", {{Medium::Finished, true}}, "t0",
         {"-", playNext, append, "-", unpin, toPlaylist, remove, "-", edit, trim, exportTracks, "-", buy}},
        {"one live stream", {{Medium::Live, false}}, "t0", {"-", buy}},
        {"one finished live stream", {{Medium::LiveFinished, false}}, "t0", {"-", "-", buy}},
        {"two live, one finished", {{Medium::Live, false}, {Medium::LiveFinished, false}}, "Multiple Tracks",
         {"-", exportTracks}},
        {"two live, none finished", {{Medium::Live, false}, {Medium::Live, true}}, "Multiple Tracks", {}},
        {"several finished", {{Medium::Finished, false}, {Medium::Writing, false}, {Medium::Finished, false}},
         "Multiple Tracks",
         {"-", playNext, append, "-", pin, toPlaylist, remove, "-", edit, exportTracks}},
        {"several, all pinned", {{Medium::Writing, true}, {Medium::Writing, true}}, "Multiple Tracks",
         {"-", playNext, append, "-", unpin, toPlaylist, "-", edit}},
        {"several, one not pinned", {{Medium::Writing, true}, {Medium::Writing, false}}, "Multiple Tracks",
         {"-", playNext, append, "-", pin, toPlaylist, "-", edit}},
        {"a reference without recording", {{Medium::None, false}}, "t0",
         {"-", playNext, append, "-", pin, toPlaylist, "-", edit, "-", buy}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<oc::ITrackRef::Ptr> refs;
        for (size_t i = 0; i < c.selection.size(); ++i)
            refs.push_back(makeRef(c.selection[i], "t" + juce::String((int) i)));
        auto root = library->getTrackActions(refs);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getData()->getKind(), 0);
        const auto expectedRoot = juce::String(c.rootName) == "t0" ? refs.front()->getColumnString(6)
                                                                   : juce::String(c.rootName);
        EXPECT_EQ(root->getData()->getName(), expectedRoot);
        juce::StringArray expected;
        for (auto* line : c.menu)
            expected.add(line);
        EXPECT_EQ(describe(root).joinIntoString(" | "), expected.joinIntoString(" | "));
    }
}

TEST_F(TrackActionsTest, PlaylistEntrySharesThePayloadAndLeavesTheLibraryTreeAlone)
{
    std::vector<oc::ITrackRef::Ptr> refs{makeRef({Medium::Finished, false}, "song")};
    auto all = library->getAllPlaylistsNode();
    ASSERT_NE(all, nullptr);
    auto* allNode = dynamic_cast<oc::OVNode*>(all.get());
    // Taken before the menu is built, so the comparison below shows whether building it moved the
    // library's node.
    const auto parentBefore = allNode->getParent();

    auto root = library->getTrackActions(refs);
    auto* menu = dynamic_cast<oc::OVNode*>(root.get());
    bool found = false;
    for (auto& child : menu->getChildren())
        if (child.getData() == all->getData())
            found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(allNode->getParent(), parentBefore);
    EXPECT_FALSE(all->isRemoved());

    std::vector<oc::ITrackRef::Ptr> none;
    // An empty selection gives null, unlike two unfinished live streams, which give a root without
    // children.
    EXPECT_EQ(library->getTrackActions(none), nullptr);
}
