/*
 * Drives the header strip shown above a radio, personal radio or playlist with real clicks and
 * keys, and checks both what it shows and what reaches the library. The fixture supplies the core
 * view, the library, the seeded sources and the record of activations and removals called heard.
 * Changes arrive through the message loop, so the tests pump until a state is reached before they
 * read it. Each test calls aboutToClose on its panels before they are destroyed.
 */
#include "SourcePanelsFixture.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/BrowsePanel.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;
using orvane_test::screenshot;

namespace
{
class BrowsePanelTest : public orvane_test::SourcePanelsFixture
{
protected:
    /** The item of an open popup menu showing that text (menus are windows of their own). */
    static juce::Component* menuItem(const juce::String& text)
    {
        return orvane_test::findShown(
            [&](juce::Component& c)
            {
                // Leaves out the panel's own children and top-level windows, so what remains can
                // be an entry inside a menu window.
                if (c.findParentComponentOfClass<oc::BrowsePanel>() != nullptr ||
                    c.getParentComponent() == nullptr)
                    return false;
                // An entry is recognised by its accessibility role and title, since the search
                // hands over plain components. A component without a handler is skipped.
                auto* handler = c.getAccessibilityHandler();
                return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                       handler->getTitle() == text;
            });
    }

    // Looks at the direct children of the box and compares the button text exactly; gives null if
    // no button has that text.
    static juce::TextButton* alertButton(juce::AlertWindow& box, const juce::String& text)
    {
        for (auto* child : box.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
                return b;
        return nullptr;
    }

    // The argument does not affect the result: "Empty" is activated whatever is passed, so this
    // does not work for "Empty" itself.
    void makeInactive(const oc::OVTrackSource::Ptr& source)
    {
        // Another source becomes the active one.
        auto other = sourceNamed("Empty");
        library->setActive(other.source, false, nullptr, false, true);
        // Returns after the activation has been heard, so the caller does not build or click a
        // panel while the change is still on its way.
        ASSERT_TRUE(waitForActivation([&](const auto& a) { return a.source == other.source; }));
        juce::ignoreUnused(source);
    }

    // Joining the names in order lets one string comparison check which buttons there are and how
    // they are arranged.
    juce::String names(const juce::Array<juce::Component*>& buttons)
    {
        juce::StringArray result;
        for (auto* b : buttons)
            result.add(b->getName());
        return result.joinIntoString(",");
    }
};
} // namespace

TEST_F(BrowsePanelTest, TheStripShowsEachKindsButtonsAndTheActiveSourceCannotBeDeleted)
{
    // Delete is listed for the active sources too: the panel keeps the button in its strip and
    // changes only its visibility, which is checked separately below. The name can be edited for
    // personal radios and playlists but not for a station.
    const struct
    {
        const char* name;
        bool active;
        const char* buttons;
        bool editable;
    } cases[] = {
        {"Jazz FM", false, "Play Button,Favorite Button,Add To Radiolist,Export,Delete", false},
        {"Jazz FM", true, "Play Button,Favorite Button,Add To Radiolist,Export,Delete", false},
        {"Mine", false, "Play Button,Favorite Button,Add Stations,Export,Delete", true},
        {"Mine", true, "Play Button,Favorite Button,Add Stations,Export,Delete", true},
        {"Road", false, "Play Button,Favorite Button,Export,Delete", true},
        {"Road", true, "Play Button,Favorite Button,Export,Delete", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + (c.active ? " active" : " not active"));
        auto opened = sourceNamed(c.name);
        ASSERT_NE(opened.source, nullptr);
        if (c.active)
        {
            library->setActive(opened.source, false, nullptr, false, true);
            ASSERT_TRUE(waitForActivation([&](const auto& a) { return a.source == opened.source; }));
        }
        else
            makeInactive(opened.source);

        oc::BrowsePanel panel(*coreView, library, oc::IOVNodeData::Ptr(opened.source.get()));
        orvane_test::Backdrop backdrop(panel);
        orvane_test::OnScreen screen(backdrop, 700, 60);
        // The play button follows the active source by way of messages, so the checks below wait
        // until it shows the right state.
        ASSERT_TRUE(pumpUntil([&] { return panel.isShowingStop() == c.active; }));
        EXPECT_EQ(names(panel.getStripButtons()), juce::String(c.buttons));
        EXPECT_EQ(panel.getPlayButton().getTooltip(), juce::String(c.active ? "Stop" : "Play"));
        EXPECT_EQ(panel.getDeleteButton().isVisible(), !c.active) << "the playing source cannot be deleted";
        EXPECT_EQ(panel.getNameLabel().getText(), juce::String(c.name));
        EXPECT_EQ(panel.getNameLabel().isEditableOnSingleClick(), c.editable);
        EXPECT_EQ(panel.getFavoriteButton().getTooltip(), juce::String("Favorite"));
        for (auto* b : panel.getStripButtons())
            EXPECT_GT(b->getWidth(), 0) << b->getName();
        if (juce::String(c.name) == "Mine")
        {
            screenshot(backdrop, juce::String("source-header-") + (c.active ? "active" : "idle") + "-light");
            // This look-and-feel lives only in this block, so the backdrop has to be detached from
            // it before the block ends.
            oc::OVLookAndFeel dark;
            backdrop.setLookAndFeel(&dark);
            screenshot(backdrop, juce::String("source-header-") + (c.active ? "active" : "idle") + "-dark");
            backdrop.setLookAndFeel(nullptr);
        }
        panel.aboutToClose();
    }
}

TEST_F(BrowsePanelTest, TheStationsPlayMenuStartsItLiveRecordingSplitOrContinuously)
{
    // "Record continuously" is the case with both flags off: it is neither live nor split. All
    // three entries must start playback.
    const struct
    {
        const char* item;
        bool live, split;
    } cases[] = {
        {"Play live", true, false},
        {"Record & split", false, true},
        {"Record continuously", false, false},
    };
    auto jazz = sourceNamed("Jazz FM");
    oc::BrowsePanel panel(*coreView, library, oc::IOVNodeData::Ptr(jazz.source.get()));
    orvane_test::OnScreen screen(panel, 700, 60);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        makeInactive(jazz.source);
        // While the button still shows Stop, a click on it would not be the request to play that
        // opens the menu.
        ASSERT_TRUE(pumpUntil([&] { return !panel.isShowingStop(); }));
        // Forgets the activation of "Empty" made just above, so that back() further down belongs
        // to the clicked entry.
        heard.activations.clear();
        screen.click(panel.getPlayButton());
        juce::Component* item = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (item = menuItem(c.item)) != nullptr; })) << "the menu opens";
        pumpFor(300); // a menu takes no click in its first moments
        orvane_test::PeerInput(*item).click(*item);
        ASSERT_TRUE(waitForActivation([&](const auto& a) { return a.source == jazz.source; }));
        const auto& a = heard.activations.back();
        EXPECT_TRUE(a.play);
        EXPECT_EQ(a.live, c.live);
        EXPECT_EQ(a.split, c.split);
        EXPECT_TRUE(pumpUntil([&] { return panel.isShowingStop(); }));
    }
    panel.aboutToClose();
}

TEST_F(BrowsePanelTest, DeletingAsksFirstAndOnlyYesDeletes)
{
    auto road = sourceNamed("Road");
    // The delete button is hidden while its source is active, so another source has to take over
    // first.
    makeInactive(road.source);
    oc::BrowsePanel panel(*coreView, library, oc::IOVNodeData::Ptr(road.source.get()));
    orvane_test::OnScreen screen(panel, 700, 60);
    ASSERT_TRUE(panel.getDeleteButton().isShowing());
    // "No" comes first because the playlist must still exist for the second round.
    for (const char* answer : {"No", "Yes"})
    {
        SCOPED_TRACE(answer);
        screen.click(panel.getDeleteButton());
        juce::AlertWindow* box = nullptr;
        ASSERT_TRUE(
            pumpUntil([&] { return (box = orvane_test::findShown<juce::AlertWindow>()) != nullptr; }));
        EXPECT_EQ(box->getName(), juce::String("Delete Road"));
        auto* button = alertButton(*box, answer);
        ASSERT_NE(button, nullptr);
        orvane_test::PeerInput(*button).click(*button);
        ASSERT_TRUE(pumpUntil([&] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));
        if (juce::String(answer) == "No")
        {
            // That nothing happens cannot be waited for, so a fixed time is allowed in which a
            // wrong deletion would show up.
            pumpFor(300);
            EXPECT_TRUE(heard.removed.empty());
            EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Playlist WHERE Name='Road'"), 1);
        }
        else
        {
            EXPECT_TRUE(pumpUntil([&] { return !heard.removed.empty(); }));
            // The removal message and the database row are checked separately, so a playlist that
            // vanished only from the view would fail.
            EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Playlist WHERE Name='Road'"), 0);
        }
    }
    panel.aboutToClose();
}

TEST_F(BrowsePanelTest, ARenameIsTypedIntoTheNameAndAnEmptyNameBringsTheOldOneBack)
{
    auto road = sourceNamed("Road");
    oc::BrowsePanel panel(*coreView, library, oc::IOVNodeData::Ptr(road.source.get()));
    orvane_test::OnScreen screen(panel, 700, 60);
    // The rounds build on each other: the first stores "Highway", and the empty and blank inputs
    // of the next two must bring back that name, not "Road".
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {{"Highway", "Highway"}, {"", "Highway"}, {"   ", "Highway"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        screen.click(panel.getNameLabel());
        juce::TextEditor* editor = nullptr;
        ASSERT_TRUE(
            pumpUntil([&] { return (editor = panel.getNameLabel().getCurrentTextEditor()) != nullptr; }));
        // Keys go to the focused component, so typing has to wait until the editor has the focus
        // as well as being open.
        ASSERT_TRUE(pumpUntil([&] { return editor->hasKeyboardFocus(true); }));
        // Select all and backspace remove the old name, so the typed text replaces it instead of
        // being added to it. For the empty case this leaves nothing in the editor.
        screen.key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
        screen.key(juce::KeyPress(juce::KeyPress::backspaceKey));
        screen.type(c.typed);
        screen.key(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(pumpUntil([&] { return panel.getNameLabel().getCurrentTextEditor() == nullptr; }));
        EXPECT_EQ(panel.getNameLabel().getText(), juce::String(c.shown));
        EXPECT_TRUE(pumpUntil(
            [&]
            { return seed().db->ExecGetCount("SELECT COUNT(*) FROM Playlist WHERE Name='Highway'") == 1; }))
            << "the name is stored";
    }
    // TRIM reduces a name of blanks to an empty one, so this one query covers both refused inputs.
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Playlist WHERE TRIM(Name)=''"), 0);
    panel.aboutToClose();
}

TEST_F(BrowsePanelTest, AnEmptyPersonalRadioOpensItsStationChooserOnceBesideItsButton)
{
    // Created before the first panel, so a chooser opened during construction would be counted
    // too.
    orvane_test::PopupRecorder popups;
    auto empty = sourceNamed("Empty");
    auto mine = sourceNamed("Mine");
    {
        oc::BrowsePanel withStations(*coreView, library, oc::IOVNodeData::Ptr(mine.source.get()));
        orvane_test::OnScreen screen(withStations, 700, 60);
        pumpFor(200);
        EXPECT_EQ(popups.count("feed selection"), 0) << "a personal radio with stations opens nothing";
        withStations.aboutToClose();
    }

    oc::BrowsePanel panel(*coreView, library, oc::IOVNodeData::Ptr(empty.source.get()));
    // The panel exists here but is not on screen yet. The chooser needs the button's place on
    // screen, so it has to wait for the header to show.
    pumpFor(200);
    EXPECT_EQ(popups.count("feed selection"), 0) << "nothing opens before the header shows";
    orvane_test::OnScreen screen(panel, 700, 60);
    ASSERT_TRUE(pumpUntil([&] { return popups.count("feed selection") == 1; }));
    const auto& opened = popups.opened.back();
    // The anchor must be the very button of this panel, and the recorded area must equal its
    // bounds on screen, so the popup points at the right place.
    EXPECT_EQ(opened.anchor.getComponent(), &panel.getAddStationsButton());
    EXPECT_FALSE(opened.screenArea.isEmpty()) << "the chooser points at the button on screen";
    EXPECT_EQ(opened.screenArea, panel.getAddStationsButton().getScreenBounds());

    // Every library change rebuilds the header; none reopens the chooser.
    screen.click(panel.getFavoriteButton());
    // The changed tooltip proves that the library change has reached the header; without this wait
    // the count below could be read too early.
    ASSERT_TRUE(pumpUntil([&] { return panel.getFavoriteButton().getTooltip() == "No Favorite"; }));
    panel.setSize(600, 60);
    pumpFor(300);
    EXPECT_EQ(popups.count("feed selection"), 1);

    // Opening once applies to the automatic chooser. A click on the button still opens it, which
    // raises the count from 1 to 2.
    screen.click(panel.getAddStationsButton());
    EXPECT_EQ(popups.count("feed selection"), 2) << "the button opens it on request";
    panel.aboutToClose();
}
