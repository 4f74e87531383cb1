#include "PlaybackUiFixture.h"

#include "../../oc_engine/recording/RecorderFixtures.h"

#include <common/IcyTestServer.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/TransportCommands.h>
#include <oc_juceui/nowplaying/TransportPanel.h>
#include <oc_juceui/waveform/TrimPanel.h>

#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/Track.h>

#include <oc_basics/settings/Options.h>

#include <algorithm>

using namespace orvane_test;

namespace
{
// The same number has to be given when the list is seeded and when it is made active.
constexpr int playlistKind = 5;

/** Stands in for the now-playing list: it takes track drops and drags out the row it was given. */
class ListStandIn : public juce::Component, public kt::DragAndDropData::Target
{
public:
    using kt::DragAndDropData::Target::isInterestedInDragSource;
    using kt::DragAndDropData::Target::itemDropped;
    bool isInterestedInDragSource(const kt::DragAndDropData& d, const SourceDetails&) override
    {
        // Accepts a payload by its content: it must carry a vector of track references, whoever
        // started the drag.
        return d.find<std::vector<oc::ITrackRef::Ptr>>();
    }
    void itemDropped(const kt::DragAndDropData& d, const SourceDetails&) override
    {
        std::vector<oc::ITrackRef::Ptr> refs;
        d.find(&refs);
        dropped.insert(dropped.end(), refs.begin(), refs.end());
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        // Small movements that still count as a click start nothing, and the flag keeps the
        // further moves of the same press from starting a second drag. mouseUp() clears it.
        if (row == nullptr || e.mouseWasClicked() || dragging)
            return;
        dragging = true;
        kt::DragAndDropData::Ptr payload(new kt::DragAndDropData());
        // The payload carries the row as a vector, the form in which the header and this list look
        // for tracks, and the source component beside it. The var shares ownership, so the payload
        // outlives this function.
        payload->add(std::vector<oc::ITrackRef::Ptr>{row});
        payload->add(static_cast<juce::Component*>(this));
        juce::DragAndDropContainer::findParentDragContainerFor(this)->startDragging(
            juce::var(payload.get()), this, juce::ScaledImage(), true);
    }
    void mouseUp(const juce::MouseEvent&) override { dragging = false; }

    oc::ITrackRef::Ptr row;
    std::vector<oc::ITrackRef::Ptr> dropped;
    bool dragging = false;
};

// JUCE looks for a drag container among a component's parents, so the panel and the list need this
// common one for drags between them.
struct Holder : juce::Component, juce::DragAndDropContainer
{
};

/** A playlist of three real recordings in the library, a core on the Virtual device, and the transport
    panel on screen at the column's width, with the command manager's keys on its window. */
class TransportPanelTest : public PlaybackUiFixture
{
protected:
    void SetUp() override
    {
        PlaybackUiFixture::SetUp();
        // The library is filled before openCore(), so the core finds the playlist, its recordings
        // and the station when it opens.
        playlistID = seed().addPlaylist("Evening");
        std::vector<juce::int64> tracks;
        for (const auto* title : {"First", "Second", "Third"})
        {
            const auto track = seed().addTrack("Artist", title);
            tracks.push_back(track);
            // Gives the seeded medium an actual MP3 file, without which the transport would have
            // nothing to play.
            giveRealRecording(seed().mediumOf(track));
        }
        seed().addList(playlistID, playlistKind, tracks);
        radioID = seed().addRadio("Loopback FM", 101);
        openCore();
        panel = std::make_unique<oc::TransportPanel>(*coreView);
        // The two callbacks only record what the panel asks for; the tests compare these records
        // instead of opening menus or scrolling a list.
        panel->setNowPlayingList(&list, [this](oc::ITrackRef::Ptr ref) { shownEntries.push_back(ref); });
        panel->onTrackActionRequested = [this](std::vector<oc::ITrackRef::Ptr> refs, oc::IOVNode::Ptr node,
                                               juce::Rectangle<int>) {
            actionRequests.push_back({refs, node});
        };
        holder.addAndMakeVisible(*panel);
        holder.addAndMakeVisible(list);
        screen = std::make_unique<OnScreen>(holder, 346, 400);
        // Keys pressed in the window reach the commands through these mappings, as they are not
        // handled by the panel itself.
        screen->getWindow().addKeyListener(commands.getKeyMappings());
        layOut(346);
        // The library was opened before the panel existed, so the panel is told of it here.
        panel->onCoreLibraryLoaded(coreLibrary());
        coreView->flush();
    }

    void TearDown() override
    {
        // The panel was built on the core view, so it is told to close and is destroyed before the
        // base class takes the rest down. The window goes first, since it shows the holder with
        // the panel in it.
        panel->aboutToClose();
        screen.reset();
        panel.reset();
        PlaybackUiFixture::TearDown();
    }

    void layOut(int width)
    {
        // The panel's 210 pixels and the list's 190 fill the height of 400 without overlapping, so
        // a drop meets exactly one of them.
        holder.setBounds(0, 0, width, 400);
        panel->setBounds(0, 0, width, 210);
        list.setBounds(0, 210, width, 190);
    }

    void activate(bool play)
    {
        // The source is activated asynchronously, so the helper returns once a transport with a
        // track list exists, then flushes so that the panel has heard of it. With play false the
        // list is loaded and nothing starts.
        coreLibrary()->setActive(playlistID, playlistKind, play, false, false);
        ASSERT_TRUE(waitFor(
            [&]
            {
                return coreView->getCore().getTransport() != nullptr &&
                       coreView->getCore().getTransport()->getCurrentTrackList() != nullptr;
            }));
        coreView->flush();
    }

    juce::String playingTitle()
    {
        // Asks the transport, not the panel, so a test can tell what plays from what is displayed.
        // With no stream or no track the result is empty, which equals none of the seeded titles.
        // Column 2 holds the title.
        auto stream = coreView->getCore().getTransport()->getCurrentStream();
        auto ref = stream != nullptr ? stream->getITrackRef() : nullptr;
        return ref != nullptr && ref->getITrack() != nullptr ? ref->getITrack()->getColumnString(2)
                                                             : juce::String();
    }

    juce::String commandName(juce::CommandID id)
    {
        juce::ApplicationCommandInfo info(id);
        // The target fills in the command's current details, so the name follows the play state
        // instead of being the one given at registration.
        commands.getTargetForCommand(id, info);
        return info.shortName;
    }

    struct ActionRequest
    {
        // The node is null for the action button and is the append entry for the add-to-playlist
        // button.
        std::vector<oc::ITrackRef::Ptr> refs;
        oc::IOVNode::Ptr node;
    };

    /** A real mouse drag from one component to another inside the window. */
    void drag(juce::Component& from, juce::Point<int> start, juce::Component& to)
    {
        // The first moves are short and stay near the start, to pass the threshold at which a
        // press becomes a drag. The target gets two moves with pauses, so that it has noticed the
        // drag before the release, and the wait at the end lets the drop finish.
        screen->pressAt(from, start);
        screen->dragTo(from, start + juce::Point<int>(15, 5));
        screen->dragTo(from, start + juce::Point<int>(20, 8));
        ASSERT_TRUE(pumpUntil([&] { return holder.isDragAndDropActive(); }, 2000)) << "no drag started";
        screen->dragTo(to, to.getLocalBounds().getCentre());
        pumpFor(50);
        screen->dragTo(to, to.getLocalBounds().getCentre() + juce::Point<int>(2, 2));
        pumpFor(50);
        screen->release(to);
        pumpUntil([&] { return !holder.isDragAndDropActive(); }, 2000);
    }

    std::vector<oc::ITrackRef::Ptr> listedRefs()
    {
        std::vector<oc::ITrackRef::Ptr> refs;
        auto trackList = coreView->getCore().getTransport()->getCurrentTrackList();
        auto locked = trackList->getState();
        // The tracks may be changed by other threads, so they are read under the lock. The
        // references collected hold the tracks by count and stay valid after it is released; the
        // cast is needed because they point to non-const objects.
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        for (auto& r : locked.state.tracks)
            refs.push_back(const_cast<oc::TrackRef*>(&r));
        return refs;
    }

    juce::int64 playlistID = 0, radioID = 0;
    Holder holder;
    ListStandIn list;
    std::unique_ptr<oc::TransportPanel> panel;
    std::unique_ptr<OnScreen> screen;
    std::vector<oc::ITrackRef::Ptr> shownEntries;
    std::vector<ActionRequest> actionRequests;
};

const auto ctrl = juce::ModifierKeys::commandModifier;
} // namespace

TEST_F(TransportPanelTest, KeysPlayPauseSkipAndShowTheTrackAndTheMenuNameFollowsThePlayState)
{
    // Loads the playlist without starting it, so the first Space has a list but no current stream.
    activate(false);
    EXPECT_EQ(commandName(oc::playPauseCommand), "Play");

    screen->key(juce::KeyPress(juce::KeyPress::spaceKey));
    ASSERT_TRUE(waitFor([&] { return panel->isPlaying() && playingTitle() == "First"; }))
        << "Space with nothing played starts the first track";
    EXPECT_EQ(commandName(oc::playPauseCommand), "Pause");
    EXPECT_TRUE(
        waitFor([&] { return panel->getCurrentTrack().getTitleButton().getButtonText() == "First"; }));

    screen->key(juce::KeyPress(juce::KeyPress::spaceKey));
    ASSERT_TRUE(waitFor([&] { return !panel->isPlaying(); })) << "Space again pauses";
    EXPECT_EQ(commandName(oc::playPauseCommand), "Play");
    screen->key(juce::KeyPress(juce::KeyPress::spaceKey));
    ASSERT_TRUE(waitFor([&] { return panel->isPlaying(); }));

    screen->key(juce::KeyPress(juce::KeyPress::rightKey, ctrl, 0));
    EXPECT_TRUE(waitFor([&] { return playingTitle() == "Second"; })) << "Ctrl+Right plays the next track";
    EXPECT_TRUE(
        waitFor([&] { return panel->getCurrentTrack().getTitleButton().getButtonText() == "Second"; }));
    screen->key(juce::KeyPress(juce::KeyPress::leftKey, ctrl, 0));
    EXPECT_TRUE(waitFor([&] { return playingTitle() == "First"; })) << "Ctrl+Left plays the previous track";

    screen->key(juce::KeyPress('l', ctrl | juce::ModifierKeys::shiftModifier, 'L'));
    ASSERT_TRUE(waitFor([&] { return !shownEntries.empty(); })) << "Shift+Ctrl+L shows the playing track";
    // Checks the entry that was handed to the callback, so showing some other row would fail here.
    EXPECT_EQ(shownEntries.back()->getITrack()->getColumnString(2), "First");

    // Volume steps go through the slider to the mixer and come back.
    const auto before = (float) panel->getVolume().getSlider().getValue();
    screen->key(juce::KeyPress(juce::KeyPress::downKey, ctrl, 0));
    // One step is 0.05 on the slider's own scale, so 0.5 would become 0.45. Reading the stored
    // option proves that the step went beyond the slider.
    EXPECT_TRUE(waitFor([&] { return std::abs(oc::Options::Volume() - (before - 0.05f)) < 1e-5f; }));

    // Space is the only play key (X11 gives no media play key); a text field keeps Space and
    // Ctrl+Left/Right for itself.
    EXPECT_EQ(commands.getKeyMappings()->getKeyPressesAssignedToCommand(oc::playPauseCommand),
              juce::Array<juce::KeyPress>{juce::KeyPress(juce::KeyPress::spaceKey)});
    juce::TextEditor field;
    holder.addAndMakeVisible(field);
    field.setBounds(0, 380, 200, 20);
    field.grabKeyboardFocus();
    // Keys go to the focused component first, so the typing below tests nothing until the field
    // really has the focus.
    ASSERT_TRUE(waitFor([&] { return field.hasKeyboardFocus(true); }));
    screen->type("a b");
    screen->key(juce::KeyPress(juce::KeyPress::leftKey, ctrl, 0));
    // Gives a wrongly triggered command time to take effect; checking at once could miss it.
    pumpFor(300);
    EXPECT_EQ(field.getText(), "a b");
    EXPECT_TRUE(panel->isPlaying()) << "Space in a text field paused playback";
    EXPECT_EQ(playingTitle(), "First") << "Ctrl+Left in a text field changed the track";
}

TEST_F(TransportPanelTest, LiveAndRecordedLayoutsFollowTheirFormulasAtEveryWidth)
{
    activate(true);
    ASSERT_TRUE(waitFor([&] { return panel->getSeekBar().isVisible(); }));
    struct Expect
    {
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    auto& p = *panel;
    for (const int w : {300, 346, 500})
    {
        layOut(w);
        // Called directly to switch the layout without changing what plays. The last two arguments
        // are false and true for a recorded source, and true and false for a live one.
        panel->onLibraryTrackSourceActivated(nullptr, nullptr, nullptr, true, nullptr, false, true);
        ASSERT_FALSE(p.isLive());
        // Recorded: the seek bar under the header, then the buttons centred between add and action.
        const int y = 97 + 37, left = 21 + (w - 31 - 21 - 183) / 2;
        for (const auto& e : std::vector<Expect>{
                 {&p.getCurrentTrack(), {0, 0, w, 90}},
                 {&p.getSeekBar(), {15, 97, w - 20, 30}},
                 {&p.getTrackActionButton(), {w - 31, y + 2, 21, 21}},
                 {&p.getAddToPlaylistButton(), {19, y + 2, 21, 21}},
                 {&p.getPreviousButton(), {left + 34, y + 2, 21, 21}},
                 {&p.getPlayPauseButton(), {left + 70, y, 26, 26}},
                 {&p.getNextButton(), {left + 111, y + 2, 21, 21}},
                 {&p.getStopButton(), {left + 147, y + 2, 21, 21}},
                 {&p.getVolume(), {19, y + 33, w - 19, 30}},
             })
        {
            EXPECT_EQ(e.c->getBounds(), e.bounds) << "recorded, width " << w << ": " << e.c->getName();
            EXPECT_TRUE(e.c->isVisible()) << e.c->getName();
        }
        EXPECT_TRUE(list.isVisible());

        // Live: no seeking, no list; play, stop, volume and action share one row.
        panel->onLibraryTrackSourceActivated(nullptr, nullptr, nullptr, true, nullptr, true, false);
        // At width 346 the volume gets 346 - 31 - 21 - 21 - 64 = 209 pixels, from 91 to 300, which
        // leaves 15 before the action button at 315.
        for (const auto& e : std::vector<Expect>{
                 {&p.getPlayPauseButton(), {19, 108, 21, 21}},
                 {&p.getStopButton(), {55, 108, 21, 21}},
                 {&p.getTrackActionButton(), {w - 31, 108, 21, 21}},
                 {&p.getVolume(), {91, 104, w - 31 - 21 - 21 - 64, 30}},
             })
            EXPECT_EQ(e.c->getBounds(), e.bounds) << "live, width " << w << ": " << e.c->getName();
        for (juce::Component* hidden : {static_cast<juce::Component*>(&p.getSeekBar()),
                                        static_cast<juce::Component*>(&p.getPreviousButton()),
                                        static_cast<juce::Component*>(&p.getNextButton()),
                                        static_cast<juce::Component*>(&p.getAddToPlaylistButton()),
                                        static_cast<juce::Component*>(&list)})
            EXPECT_FALSE(hidden->isVisible()) << "live, width " << w << ": " << hidden->getName();
    }
}

TEST_F(TransportPanelTest, OnlyThePlayingRecordingsOwnUpdateChangesTheView)
{
    activate(true);
    auto stream = coreView->getCore().getTransport()->getCurrentStream();
    ASSERT_NE(stream, nullptr);
    auto ref = stream->getITrackRef();
    // A live source: dragging is allowed only for a finished recording, which the playing one is.
    panel->onLibraryTrackSourceActivated(nullptr, nullptr, nullptr, true, nullptr, true, false);
    panel->OnCurrentStreamChanged(stream);
    ASSERT_TRUE(panel->getCurrentTrack().isDragAllowed());

    // Another recording of the same artist and title, still being written.
    auto other = oc::TrackMedia::New(nullptr, "medias/other.mp3", "audio/mpeg");
    // Sharing the very same track object makes the two recordings equal in artist and title, so
    // just a comparison of the recording itself can tell them apart.
    other->setTrack(dynamic_cast<oc::Track*>(ref->getITrack().get()));
    ASSERT_EQ(other->getITrack(), ref->getITrack().get());
    panel->onLibraryTrackMediaUpdated(other.get());
    EXPECT_TRUE(panel->getCurrentTrack().isDragAllowed()) << "the other recording's state was taken over";

    // The update of the playing recording is accepted, and as it is finished the drag stays
    // allowed and the title stays as it was.
    panel->onLibraryTrackMediaUpdated(ref->getITrackMedia());
    EXPECT_TRUE(panel->getCurrentTrack().isDragAllowed());
    EXPECT_EQ(panel->getCurrentTrack().getTitleButton().getButtonText(), "First");
}

TEST_F(TransportPanelTest, ButtonsNeedATrackAndAddToPlaylistNeedsALibrary)
{
    // Nothing plays: the buttons do nothing.
    screen->click(panel->getTrackActionButton());
    EXPECT_TRUE(actionRequests.empty());

    activate(true);
    // The panel learns of the new track later than the transport does, so both are awaited and the
    // queue is flushed before the buttons are clicked.
    ASSERT_TRUE(
        waitFor([&] { return panel->getAddToPlaylistButton().isVisible() && playingTitle() == "First"; }));
    coreView->flush();
    screen->click(panel->getTrackActionButton());
    ASSERT_EQ(actionRequests.size(), 1u);
    EXPECT_EQ(actionRequests[0].node, nullptr);
    screen->click(panel->getAddToPlaylistButton());
    ASSERT_EQ(actionRequests.size(), 2u);
    ASSERT_NE(actionRequests[1].node, nullptr);
    EXPECT_EQ(actionRequests[1].node->getName(), "Append to playlist...");

    // The library closed, the stream's end not yet heard: nothing to append to, and no crash.
    coreView->getLibraryView().onCoreLibraryLoaded(nullptr);
    screen->click(panel->getAddToPlaylistButton());
    EXPECT_EQ(actionRequests.size(), 2u);
}

TEST_F(TransportPanelTest, DroppingATrackOnTheHeaderPlaysItUnlessItIsPlaying)
{
    activate(true);
    ASSERT_TRUE(waitFor([&] { return playingTitle() == "First"; }));
    auto list = coreView->getCore().getTransport()->getCurrentTrackList();
    auto stream = coreView->getCore().getTransport()->getCurrentStream();
    ASSERT_TRUE(waitFor([&] { return panel->getCurrentTrack().getCurrentStream() == stream; }));

    // Hands the payload straight to the header without the mouse, which allows dropping several
    // tracks at once.
    auto drop = [&](std::vector<oc::ITrackRef::Ptr> refs)
    {
        kt::DragAndDropData payload;
        payload.add(refs);
        panel->getCurrentTrack().itemDropped(payload, {juce::var(), nullptr, {}});
    };
    drop({stream->getITrackRef()});
    pumpFor(300);
    // Comparing the stream object, not the title, also catches the same track being started
    // afresh.
    EXPECT_EQ(coreView->getCore().getTransport()->getCurrentStream(), stream) << "the playing track stays";

    // Several references: the last one plays.
    std::vector<oc::ITrackRef::Ptr> refs;
    {
        auto locked = list->getState();
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        for (auto& r : locked.state.tracks)
            refs.push_back(const_cast<oc::TrackRef*>(&r));
    }
    ASSERT_EQ(refs.size(), 3u);
    auto* device = virtualDevice();
    ASSERT_NE(device, nullptr);
    pumpFor(700); // the first track's own fade-in is over
    device->clearCapture();
    // Captures 200 ms of the first track before the drop, so the recording starts at the steady
    // level.
    pumpFor(200);
    drop({refs[1], refs[2]});
    EXPECT_TRUE(waitFor([&] { return playingTitle() == "Third"; }));
    // Three seconds at 44100 frames a second hold the rest of the old track, the hand-over and the
    // whole fade.
    ASSERT_TRUE(waitFor([&] { return device->getNumCapturedFrames() >= 44100 * 3; }));

    // The new track fades in: the old one plays at a steady level up to the hand-over, so the capture's
    // quietest moment is the start of the fade, from which the level rises back to the steady one.
    const auto capture = device->getCapture();
    constexpr int window = 441; // 10 ms
    std::vector<float> level;
    // Stores the peak of each 10 ms window, so an index counts in hundredths of a second; three
    // seconds give 300 entries and a partial last window is left out.
    for (int at = 0; at + window <= capture.getNumSamples(); at += window)
        level.push_back(capture.getMagnitude(0, at, window));
    ASSERT_GT(level.size(), 200u);
    const float steady = *std::max_element(level.begin(), level.end());
    // Leaves out the first two windows and the last 60. The quietest index is thus at least 61
    // below the size, so reading 25 or 60 windows beyond it stays inside the vector.
    const auto quietest = (size_t) (std::min_element(level.begin() + 2, level.end() - 60) - level.begin());
    EXPECT_GT(steady, 0.1f) << "the tracks play";
    EXPECT_LT(level[quietest], 0.4f * steady) << "the new track starts quietly";
    // Twenty-five windows later is 250 ms into the fade.
    EXPECT_GT(level[quietest + 25], level[quietest]) << "and rises during the fade";
    EXPECT_GT(*std::max_element(level.begin() + (long) quietest, level.begin() + (long) quietest + 60),
              0.8f * steady)
        << "to full level within 0.6 s";
}

TEST_F(TransportPanelTest, WhileTheTrimDialogIsOpenSpaceAndTheButtonsDoNotReachTheTransport)
{
    activate(true);
    ASSERT_TRUE(waitFor([&] { return panel->isPlaying() && playingTitle() == "First"; }));
    auto ref = coreView->getCore().getTransport()->getCurrentStream()->getITrackRef();
    {
        oc::TrimPanel trim(*coreView, ref);
        holder.addAndMakeVisible(trim);
        trim.setBounds(0, 0, 346, 400);
        // A modal component keeps mouse and keyboard input from the others, and the argument makes
        // it take the keyboard focus.
        trim.enterModalState(true);
        pumpFor(100);
        // Read after the dialog has opened, since opening it may itself pause the main playback;
        // what matters is that Space changes nothing from there on.
        const bool playingBefore = panel->isPlaying();
        screen->key(juce::KeyPress(juce::KeyPress::spaceKey));
        pumpFor(300);
        EXPECT_EQ(panel->isPlaying(), playingBefore) << "Space reached the main transport";
        EXPECT_EQ(playingTitle(), "First");
        // The dialog is a local object, so its modal state is ended and it leaves the holder
        // before the block destroys it.
        trim.exitModalState(0);
        holder.removeChildComponent(&trim);
    }
    pumpFor(300);
    ASSERT_TRUE(waitFor([&] { return panel->isPlaying(); })) << "playback resumes after the dialog";
    screen->key(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_TRUE(waitFor([&] { return !panel->isPlaying(); })) << "Space works again";
}

TEST_F(TransportPanelTest, PicturesOfTheRecordedLiveAndEmptyLayouts)
{
    oc::OVLookAndFeel dark;
    auto shoot = [&](const juce::String& name)
    {
        for (auto* palette :
             {static_cast<juce::LookAndFeel*>(&lightTheme()), static_cast<juce::LookAndFeel*>(&dark)})
        {
            holder.setLookAndFeel(palette);
            pumpFor(50);
            writeScreenshot(*panel, "transport-" + name + (palette == &dark ? "-dark" : "-light"));
        }
        // The holder outlives the local dark palette and must not go on using it.
        holder.setLookAndFeel(nullptr);
    };
    shoot("no-source");
    activate(true);
    ASSERT_TRUE(waitFor([&] { return panel->getSeekBar().getLength() > 0; }));
    // Lets playback run for more than a second before the picture is taken.
    pumpFor(1200);
    shoot("recorded");
    // Switches the layout by hand while the recording plays on, so no station is needed for the
    // picture.
    panel->onLibraryTrackSourceActivated(nullptr, nullptr, nullptr, true, nullptr, true, false);
    panel->OnCurrentStreamChanged(coreView->getCore().getTransport()->getCurrentStream());
    shoot("live");
}

TEST_F(TransportPanelTest, TheHeaderDragsThePlayingTrackOutAndPlaysARowDroppedOnIt)
{
    auto& header = panel->getCurrentTrack();
    // Nothing shown yet: hovering the title reveals no action button.
    screen->moveTo(header.getTitleButton());
    pumpFor(150);
    EXPECT_FALSE(header.getActionButton().isVisible());
    screen->moveAway();

    activate(true);
    ASSERT_TRUE(waitFor([&] { return playingTitle() == "First" && header.getHasTrack(); }));
    // A point inside the header, which is 90 pixels high; the drags below start from it as well.
    screen->moveTo(header, {200, 45});
    EXPECT_TRUE(waitFor([&] { return header.getActionButton().isVisible(); }))
        << "hover shows the action button";
    screen->moveAway();
    EXPECT_TRUE(waitFor([&] { return !header.getActionButton().isVisible(); }));

    drag(header, {200, 45}, list);
    ASSERT_EQ(list.dropped.size(), 1u) << "the playing track was dragged onto the list";
    EXPECT_EQ(list.dropped[0]->getITrack()->getColumnString(2), "First");

    // The third track is given to the list as its row, so a drop that works is told apart from the
    // first one simply playing on.
    list.row = listedRefs()[2];
    drag(list, {40, 40}, header);
    EXPECT_TRUE(waitFor([&] { return playingTitle() == "Third"; })) << "a row dropped on the header plays";
}

TEST_F(TransportPanelTest, ALiveTrackStillBeingWrittenCanNeitherBeDraggedNorActedOn)
{
    activate(true);
    ASSERT_TRUE(waitFor([&] { return playingTitle() == "First"; }));
    auto& header = panel->getCurrentTrack();
    // A live source whose playing recording is unfinished (as while it is still being recorded).
    header.setDragAllowed(false);
    panel->onLibraryTrackSourceActivated(nullptr, nullptr, nullptr, true, nullptr, true, false);
    // With a track set, a missing track cannot be the reason why the button stays hidden and the
    // drag does not start; what is left is the drag not being allowed.
    header.setHasTrack(true);
    screen->moveTo(header, {200, 45});
    pumpFor(150);
    EXPECT_FALSE(header.getActionButton().isVisible());
    screen->pressAt(header, {200, 45});
    // Moves 30 pixels across and 15 down, further than the steps with which drag() starts a drag
    // from the same point.
    screen->dragTo(header, {230, 60});
    pumpFor(100);
    EXPECT_FALSE(holder.isDragAndDropActive());
    screen->releaseAt(header, {230, 60});
}

TEST_F(TransportPanelTest, ALiveStationFromARealStreamTakesTheLiveLayout)
{
    // A station on the ICY fixture, sending a tone twice as fast as it plays, found through the
    // directory stand-in.
    IcyTestServer icy{loopStationConfig()};
    StreamDirectory directory(icy.url("/stream"));

    coreLibrary()->setActive(radioID, oc::Radio::nodeKind, true, true, false);
    ASSERT_TRUE(waitFor([&] { return panel->isLive(); })) << "the library announced a live source";
    // Waits up to 30 s, longer than waitFor() does, because the station has to be found, connected
    // to and buffered first.
    ASSERT_TRUE(pumpUntil([&] { return panel->getCurrentTrack().getCurrentStream() != nullptr; }, 30000))
        << "the station never played";
    auto& p = *panel;
    EXPECT_EQ(p.getPlayPauseButton().getBounds(), juce::Rectangle<int>(19, 108, 21, 21));
    EXPECT_EQ(p.getStopButton().getBounds(), juce::Rectangle<int>(55, 108, 21, 21));
    for (juce::Component* hidden :
         {static_cast<juce::Component*>(&p.getSeekBar()),
          static_cast<juce::Component*>(&p.getPreviousButton()),
          static_cast<juce::Component*>(&p.getNextButton()), static_cast<juce::Component*>(&list)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    EXPECT_TRUE(waitFor([&] { return p.isPlaying(); }));
    pumpFor(500);
    oc::OVLookAndFeel dark;
    for (auto* palette :
         {static_cast<juce::LookAndFeel*>(&lightTheme()), static_cast<juce::LookAndFeel*>(&dark)})
    {
        holder.setLookAndFeel(palette);
        pumpFor(50);
        writeScreenshot(*panel,
                        juce::String("transport-live-station") + (palette == &dark ? "-dark" : "-light"));
    }
    holder.setLookAndFeel(nullptr);
    // Stops the station and pumps while the server still runs, so the connection is not cut from
    // the other end during playback.
    coreView->getCore().getTransport()->stop();
    pumpFor(300);
}

TEST_F(TransportPanelTest, TheArtSettingsChooseArtPlaceholderOrLogoAndTheTextsMoveLeftWithout)
{
    activate(true);
    ASSERT_TRUE(waitFor([&] { return playingTitle() == "First" && panel->getCurrentTrack().getHasTrack(); }));
    // These options are global, so they are saved here and put back after the loop. The checks
    // inside are expectations and not assertions, so a failure does not skip the restoring.
    const bool savedArt = oc::Options::ShowAlbumArtInNowPlaying();
    const bool savedPlaceholders = oc::Options::ShowPlaceholdersForMissingAlbumCovers();
    struct Case
    {
        bool art, placeholders;
        bool artShown, logoShown;
        int textX;
    };
    // The seeded tracks have no album picture.
    for (const auto& c : {Case{true, true, true, false, 113}, Case{true, false, false, true, 113},
                          Case{false, true, false, false, 15}, Case{false, false, false, false, 15}})
    {
        oc::Options::ShowAlbumArtInNowPlaying(c.art);
        oc::Options::ShowPlaceholdersForMissingAlbumCovers(c.placeholders);
        // Called directly, so the layout is up to date for the checks without waiting for the
        // options' own notification.
        panel->onOptionsChanged();
        auto& header = panel->getCurrentTrack();
        EXPECT_EQ(header.getAlbumArt().isVisible(), c.artShown) << c.art << c.placeholders;
        EXPECT_EQ(header.getPlaceholder().isVisible(), c.logoShown) << c.art << c.placeholders;
        EXPECT_EQ(header.getTitleButton().getX(), c.textX) << c.art << c.placeholders;
    }
    oc::Options::ShowAlbumArtInNowPlaying(savedArt);
    oc::Options::ShowPlaceholdersForMissingAlbumCovers(savedPlaceholders);
}
