/*
 * Provides what tests of source panels need: a seeded library whose sources can be fetched by
 * name, a backdrop to place a panel on, and a recorder that stands in for the popups a panel would
 * open. Seeding happens in SetUp, but the library opens only at the first sourceNamed() call,
 * which leaves a test time to change rows or files before then. From that call on, the listener
 * member collects what the library announces, and the waiting helpers look through what it
 * gathered. The stored-data helpers query the seed database directly.
 */
#include "SourcePanelsFixture.h"

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/settings/Options.h>

#include <common/TempFolder.h>

#include <sqlite3.h>

namespace orvane_test
{
// The fixed pump comes first so that a fade caused by the latest change can start; without it the
// wait could find nothing animating yet and capture the old image.
juce::File screenshot(juce::Component& component, const juce::String& name)
{
    pumpFor(50);
    pumpUntil([] { return !isAnythingAnimating(); });
    return writeScreenshot(component, name);
}

// The content is held by reference and not owned, so it has to stay alive for as long as this
// component may be resized.
Backdrop::Backdrop(juce::Component& c) : content(c)
{
    addAndMakeVisible(content);
}

void Backdrop::paint(juce::Graphics& g)
{
    // Another kind of look and feel has no such background colour to offer, so nothing is painted
    // then.
    if (auto* lf = dynamic_cast<oc::OVLookAndFeelBase*>(&getLookAndFeel()))
        g.fillAll(lf->getBackgroundColor());
}

void Backdrop::resized()
{
    content.setBounds(getLocalBounds());
}

// Replaces the shared popup hooks with functions that append to the opened list instead of showing
// anything. They capture this object, so it must outlive every call a panel makes through them. A
// second recorder would take over the hooks from the first.
PopupRecorder::PopupRecorder()
{
    oc::LibraryPopupHooks::showTrackActions = [this](oc::CoreView&, std::vector<oc::ITrackRef::Ptr> refs,
                                                     juce::Component& opener, juce::Rectangle<int> area)
    {
        // An empty area stands for the whole opener. For an 80 by 20 opener at (100, 50) on
        // screen, the recorded area is then (100, 50, 80, 20); a given area is converted from the
        // opener's coordinates.
        const auto shown = area.isEmpty() ? opener.getLocalBounds() : area;
        opened.push_back({"track actions", std::move(refs), {}, &opener, opener.localAreaToGlobal(shown)});
    };
    oc::LibraryPopupHooks::showFeedActions = [this](oc::CoreView&, oc::FeedView::Ptr,
                                                    std::vector<oc::Radio::Ptr> stations,
                                                    juce::Component& anchor) {
        opened.push_back({"feed actions", {}, std::move(stations), &anchor, anchor.getScreenBounds()});
    };
    // This hook receives no component to point at, so the entry has a null anchor and an empty
    // screen area.
    oc::LibraryPopupHooks::showTrackInfoEditor = [this](oc::CoreView&, oc::ILibrary::Ptr,
                                                        std::vector<oc::ITrackRef::Ptr> refs, juce::Colour) {
        opened.push_back({"track info", std::move(refs), {}, nullptr, {}});
    };
    oc::LibraryPopupHooks::showPersonalRadioSelection =
        [this](oc::CoreView&, oc::ILibrary::Ptr, oc::Radio::Ptr, oc::IOVNode::Ptr, juce::Component& anchor) {
            opened.push_back({"personal radio selection", {}, {}, &anchor, anchor.getScreenBounds()});
        };
    oc::LibraryPopupHooks::showFeedSelection = [this](oc::CoreView&, oc::ILibrary::Ptr,
                                                      oc::OVPersonalRadio::Ptr, juce::Component& anchor) {
        opened.push_back({"feed selection", {}, {}, &anchor, anchor.getScreenBounds()});
    };
}

// Without this the hooks would go on calling into a destroyed recorder during later tests.
PopupRecorder::~PopupRecorder()
{
    oc::LibraryPopupHooks::restoreDefaults();
}

int PopupRecorder::count(const juce::String& what) const
{
    return (int) std::count_if(opened.begin(), opened.end(), [&](const Opened& o) { return o.what == what; });
}

// Leaves the library closed on purpose: makePlayable() has to run before sourceNamed() opens it.
void SourcePanelsFixture::SetUp()
{
    CoreViewFixture::SetUp();
    lightTheme();
    auto& s = seed();
    jazzID = s.addRadio("Jazz FM", 5);
    const auto rock = s.addRadio("Rock FM", 6);
    const auto news = s.addRadio("News FM", 7);
    mineID = s.addPersonalRadio("Mine");
    emptyID = s.addPersonalRadio("Empty");
    // All three stations go to "Mine", while "Empty" keeps none and covers the case of a personal
    // radio without feeds.
    for (auto station : {jazzID, rock, news})
        s.db->ExecNonQuery("INSERT INTO PersonalRadioFeed (PersonalRadioID, FeedID, FeedKind) VALUES (" +
                           juce::String(mineID) + ", " + juce::String(station) + ", 1)");
    roadID = s.addPlaylist("Road");
    s.addList(roadID, 5, {s.addTrack("Artist", "One"), s.addTrack("Artist", "Two")});
    // sourceNamed() searches the favourites, so a source must be marked here to be found. The next
    // statement then takes the mark from the other stations, leaving Jazz FM, Mine, Empty and
    // Road; the order of the two matters.
    for (const char* table : {"Radio", "PersonalRadio", "Playlist"})
        s.db->ExecNonQuery(juce::String("UPDATE ") + table + " SET UserStarted=1, Favorite=1");
    s.db->ExecNonQuery("UPDATE Radio SET Favorite=0 WHERE Name <> 'Jazz FM'");
}

void SourcePanelsFixture::TearDown()
{
    // The library is null when the test never asked for a source. Otherwise the listener, a member
    // of this fixture, is detached before the library reference is dropped.
    if (library != nullptr)
        library->removeListener(&heard);
    library = nullptr;
    CoreViewFixture::TearDown();
}

// Works in three steps: prepare the favourites node, find the named entry in a view of the
// prepared node, and request that entry's track source. A name that is not found records a failure
// and returns an empty activation, so callers should check the source before using it.
HeardActivations::Activation SourcePanelsFixture::sourceNamed(const juce::String& name)
{
    // Opens the library once per test and starts listening at the same moment; later calls reuse
    // both.
    if (library == nullptr)
    {
        library = openCore();
        library->addListener(&heard, *coreView);
    }
    // The favourites hold every kind of source; the library answers a node's request with its list.
    auto view = oc::ViewFactory::createListView(library.get(), *coreView, library->getFavoritesNode(), false);
    struct Prepared : oc::OVListView::Listener
    {
        void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { node = p; }
        oc::IOVNode::Ptr node;
    } prepared;
    view->addListener(&prepared);
    view->selectNode(library->getFavoritesNode());
    EXPECT_TRUE(pumpUntil([&] { return prepared.node != nullptr; }));
    view->removeListener(&prepared);
    view->aboutToClose();
    if (prepared.node == nullptr)
        return {};
    // The prepared node carries the children, so this second view can be read at once without
    // another wait.
    auto favourites = oc::ViewFactory::createListView(library.get(), *coreView, prepared.node, false);
    for (int i = 0; i < favourites->getEntryCount(); ++i)
    {
        auto child = favourites->getEntry(i).getIOVNode();
        if (child != nullptr && child->getData() != nullptr && child->getData()->getName() == name)
        {
            // The address of this local identifies the request. The listener stores the answer
            // under it, and only if the source is not null, so a null source ends in a timeout and
            // an empty result.
            int context = 0;
            library->getTrackSource(&context, child);
            EXPECT_TRUE(pumpUntil([&] { return heard.prepared.count(&context) > 0; }));
            // The answer is copied out before its entry is erased. Erasing matters because a later
            // call may place its local at the same address and would then take this old answer for
            // its own.
            auto result = heard.prepared[&context];
            heard.prepared.erase(&context);
            favourites->aboutToClose();
            return result;
        }
    }
    favourites->aboutToClose();
    ADD_FAILURE() << "no favourite named " << name;
    return {};
}

// Checks everything announced so far, not just what comes after the call, so a match heard earlier
// returns true at once. Clear the activations first to wait for a new one.
bool SourcePanelsFixture::waitForActivation(
    const std::function<bool(const HeardActivations::Activation&)>& matches)
{
    return pumpUntil([&]
                     { return std::any_of(heard.activations.begin(), heard.activations.end(), matches); });
}

// The count query serves to fetch a single number, which here is the track's id and not a count.
juce::int64 SourcePanelsFixture::trackAt(const juce::String& playlist, int position)
{
    return seed().db->ExecGetCount(
        "SELECT TrackRef.TrackID FROM Playlist JOIN TrackList ON TrackList.TrackSourceID = "
        "Playlist.PlaylistID AND TrackList.TrackSourceKind = 5 JOIN TrackRef ON "
        "TrackRef.TrackListID = TrackList.TrackListID WHERE Playlist.Name = '" +
        playlist + "' AND TrackRef.Pos = " + juce::String(position));
}

// Takes the file name from the track's media row, encodes a tone to that place in the storage
// folder, and writes the real measurements back to the row. Its assertions end this method only,
// so the calling test continues after a failure.
void SourcePanelsFixture::makePlayable(juce::int64 trackID)
{
    auto& db = *seed().db;
    sqlite3_stmt* stmt = nullptr;
    db.Prepare("SELECT Filename FROM TrackMedia WHERE TrackID = " + juce::String(trackID), &stmt);
    juce::String name;
    if (db.Step(&stmt) == SQLITE_ROW)
        name = juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0));
    // Finalized before the assertion below, so a missing name does not leave the statement open.
    db.Finalize(&stmt);
    ASSERT_TRUE(name.isNotEmpty());
    const auto target = oc::Options::StorageDirectory().getChildFile(name);
    target.getParentDirectory().createDirectory();
    juce::String output;
    ASSERT_EQ(runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "2", "-c:a",
                          "libmp3lame", "-b:a", "128k", "-f", "mp3", target.getFullPathName()},
                         &output),
              0)
        << output;
    // Read after encoding, since the MP3's byte size is not known beforehand. The frame count
    // follows from the tone: 20 seconds at 44,100 Hz are 882,000 frames.
    const auto size = juce::String(target.getSize());
    db.ExecNonQuery("UPDATE TrackMedia SET OutOffset=" + size + ", FileSize=" + size +
                    ", OutSample=882000, LengthInFrames=882000 WHERE TrackID=" + juce::String(trackID));
}

// Returns an array so that tests can compare single positions as well as the whole order. An
// unknown playlist, or one without a list, gives an empty array.
juce::StringArray SourcePanelsFixture::storedTitles(const juce::String& playlist)
{
    juce::StringArray stored;
    sqlite3_stmt* stmt = nullptr;
    seed().db->Prepare("SELECT Track.Title FROM Playlist JOIN TrackList ON TrackList.TrackSourceID = "
                       "Playlist.PlaylistID AND TrackList.TrackSourceKind = 5 JOIN TrackRef ON "
                       "TrackRef.TrackListID = TrackList.TrackListID JOIN Track ON Track.TrackID = "
                       "TrackRef.TrackID WHERE Playlist.Name = ? ORDER BY TrackRef.Pos",
                       &stmt);
    seed().db->BindText(&stmt, 1, playlist);
    while (seed().db->Step(&stmt) == SQLITE_ROW)
        stored.add(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0)));
    seed().db->Finalize(&stmt);
    return stored;
}
} // namespace orvane_test
