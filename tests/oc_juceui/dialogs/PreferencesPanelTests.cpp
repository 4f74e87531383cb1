/*
 * Drives the real preferences window with simulated clicks and combo box choices, then compares
 * the stored options, the state of the controls and the number of change announcements. The
 * fixture listens to the options through a queue of its own, so announcements count only after the
 * message loop has been pumped and the queue flushed. Most tests follow one pattern: open the
 * panel, choose a page, act, then take the count. The last two go through both palettes to check
 * that combo boxes are readable and to write screenshots.
 */
#include "../support/LightTheme.h"
#include "DialogTestSupport.h"

#include <common/GuiTestSupport.h>

#include <oc_juceui/dialogs/OVPreferencesPanel.h>
#include <oc_juceui/dialogs/SettingsGeneralPanel.h>
#include <oc_juceui/dialogs/SettingsRecordingAndStoragePanel.h>
#include <oc_juceui/export/SettingsExportPanel.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_basics/settings/Options.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

#include <gtest/gtest.h>

namespace
{
using namespace oc;
using orvane_test::pumpFor;
using orvane_test::pumpUntil;

/** The settings window as the top panel opens it, with a count of change announcements. */
class PreferencesPanelTest : public ::testing::Test, private Options::Listener
{
protected:
    void SetUp() override
    {
        orvane_test::lightTheme();
        // Announcements go through this queue and reach onOptionsChanged when it is flushed.
        Options::addListener(this, &queue);
    }
    void TearDown() override
    {
        // The listener goes before the windows close, so nothing that happens while closing is
        // counted.
        Options::removeListener(this);
        orvane_test::closeEveryModalWindow();
    }

    OVPreferencesPanel& open(bool trayAvailable)
    {
        auto* window = OVPreferencesPanel::launch(trayAvailable);
        EXPECT_TRUE(pumpUntil([&] { return window != nullptr && window->isShowing(); }));
        pumpFor(50); // the combo boxes' first selections arrive
        // What opening the window caused is delivered and then dropped, so a test starts from a
        // count of 0.
        queue.flush();
        announcements = 0;
        return *dynamic_cast<OVPreferencesPanel*>(window->getContentComponent());
    }

    /** Announcements since the last call. */
    int takeAnnouncements()
    {
        // Pumping comes first: a control may pass on its change through the message loop, and only
        // then is there something in the queue to flush.
        pumpFor(30);
        queue.flush();
        return std::exchange(announcements, 0);
    }

    // Looks up the page that is current at the moment of the call, so call it again after a switch
    // instead of keeping the reference.
    SettingsPage& page(OVPreferencesPanel& panel)
    {
        return *dynamic_cast<SettingsPage*>(panel.getCurrentPage());
    }

    // Declared before the queue, so the settings exist before SetUp registers the listener and are
    // closed after the queue is gone.
    orvane_test::ScopedOptions options;
    kt::GuiCallQueue queue;
    int announcements = 0;

private:
    void onOptionsChanged() override { ++announcements; }
};

struct ToggleCase
{
    const char* page;
    const char* text;
    // The getter of the option. Options overloads one name for reading and writing, and this
    // pointer type selects the overload without arguments.
    bool (*read)();
    // True when a change of the option must reach listeners exactly once, false when it must stay
    // silent.
    bool announces;
};

TEST_F(PreferencesPanelTest, EveryToggleWritesItsSettingAndAnnouncesWhereTheEngineReacts)
{
    const ToggleCase cases[] = {
        {"General", "Show album art", &Options::ShowAlbumArtInNowPlaying, true},
        {"General", "Show placeholder images for missing album art",
         &Options::ShowPlaceholdersForMissingAlbumCovers, true},
        {"General", "Resume Playback On Startup", &Options::ResumePlaybackOnStartup, false},
        {"General", "Dynamic volume adjustment", &Options::DynamicReplayGainAdjustment, false},
        {"General", "Don't add duplicate tracks to playlists", &Options::NoDuplicatesInPlaylists, false},
        {"General", "Show notifications when running in background", &Options::ShowNotifications, false},
        {"General", "Show Orvane icon in system tray", &Options::ShowTrayIcon, true},
        {"Recording", "Remove Partial Songs", &Options::RemovePartialMedias, true},
        {"Recording", "Remove Short Songs", &Options::RemoveShortMedias, true},
    };
    // With the taskbar entry on, the tray icon can go on and off again without forcing the other
    // setting to change. Its row in the table thus tests one option alone.
    Options::ShowTrayIcon(false);
    Options::ShowIconInDock(true);
    auto& panel = open(true);
    orvane_test::PeerInput input(panel);
    for (const auto& c : cases)
    {
        input.click(*panel.getPageButton(c.page));
        ASSERT_EQ(panel.getCurrentPageName(), c.page);
        auto* toggle = page(panel).findToggle(c.text);
        ASSERT_NE(toggle, nullptr) << c.text;
        // Drops whatever switching the page announced, so the next count belongs to the click.
        takeAnnouncements();
        const bool before = c.read();
        EXPECT_EQ(toggle->getToggleState(), before) << c.text;
        input.click(*toggle);
        EXPECT_EQ(c.read(), !before) << c.text;
        EXPECT_EQ(takeAnnouncements(), c.announces ? 1 : 0) << c.text;
        // The second click restores the old value, so the cases stay independent of each other and
        // of their order.
        input.click(*toggle);
        EXPECT_EQ(c.read(), before) << c.text;
        takeAnnouncements();
    }
}

TEST_F(PreferencesPanelTest, TrayAndTaskbarNeverAreBothOff)
{
    Options::ShowTrayIcon(false);
    Options::ShowIconInDock(true);
    {
        auto& panel = open(true);
        orvane_test::PeerInput input(panel);
        auto* taskbar = page(panel).findToggle("Show taskbar entry while hidden");
        auto* tray = page(panel).findToggle("Show Orvane icon in system tray");
        ASSERT_NE(taskbar, nullptr);
        // Starting with tray off and taskbar on, this click gives tray on and taskbar off. The
        // click on the tray toggle below swaps them back, so at least one way to reach the hidden
        // window remains.
        input.click(*taskbar);
        EXPECT_TRUE(Options::ShowTrayIcon()) << "switching the taskbar entry off switches the tray icon on";
        EXPECT_TRUE(tray->getToggleState());
        EXPECT_FALSE(Options::ShowIconInDock());
        input.click(*tray);
        EXPECT_TRUE(Options::ShowIconInDock());
        EXPECT_TRUE(taskbar->getToggleState());
        orvane_test::closeEveryModalWindow();
    }
    // Without a tray its toggle cannot help, so the taskbar entry stays.
    Options::ShowTrayIcon(false);
    // Opened as on a desktop without a tray: the tray toggle is disabled, and the click on the
    // taskbar toggle must change neither option.
    auto& panel = open(false);
    orvane_test::PeerInput input(panel);
    EXPECT_FALSE(page(panel).findToggle("Show Orvane icon in system tray")->isEnabled());
    input.click(*page(panel).findToggle("Show taskbar entry while hidden"));
    EXPECT_TRUE(Options::ShowIconInDock());
    EXPECT_FALSE(Options::ShowTrayIcon());
}

TEST_F(PreferencesPanelTest, ComboBoxesStoreTheirChoiceAndReplaceValuesNotInTheList)
{
    Options::MinimumMediaLength(77); // not offered: becomes 90, announced
    Options::RadioListsLength(25);
    auto* window = OVPreferencesPanel::launch(true);
    ASSERT_TRUE(pumpUntil([&] { return window->isShowing(); }));
    auto& panel = *dynamic_cast<OVPreferencesPanel*>(window->getContentComponent());
    orvane_test::PeerInput input(panel);
    input.click(*panel.getPageButton("Recording"));
    // Pumps until the value that was not offered has been replaced, and drops the announcements so
    // far.
    takeAnnouncements();
    EXPECT_EQ(Options::MinimumMediaLength(), 90);
    EXPECT_EQ(page(panel).findCombo("Remove Songs Shorter")->getText(), "90 seconds");

    // A combo box reports a new selection through the message loop by default, so the option is
    // read after takeAnnouncements has pumped it.
    page(panel).findCombo("Free Storage To Keep")->setSelectedItemIndex(4);
    EXPECT_EQ(takeAnnouncements(), 1);
    // The option is in bytes: the fifth entry stands for 1024 MiB, which is 1073741824.
    EXPECT_EQ(Options::MinimumRemainingStorage(), 1024LL * 1048576LL);

    input.click(*panel.getPageButton("General"));
    takeAnnouncements();
    EXPECT_EQ(page(panel).findCombo("Radio Lists Length")->getText(), "25");
    // With the maximum at 500 the minimum is expected at 250 and the history at 10. The whole
    // choice still makes one announcement, not one for each option.
    page(panel).findCombo("Maximum Entries In Playlist")->setSelectedItemIndex(6);
    EXPECT_EQ(takeAnnouncements(), 1);
    EXPECT_EQ(Options::MaximumNowPlayingCount(), 500);
    EXPECT_EQ(Options::MinimumNowPlayingCount(), 250);
    EXPECT_EQ(Options::MinimumNowPlayingHistory(), 10);
    page(panel).findCombo("Radio Lists Length")->setSelectedItemIndex(2);
    // This option is stored without telling listeners, unlike the playlist maximum above.
    EXPECT_EQ(takeAnnouncements(), 0);
    EXPECT_EQ(Options::RadioListsLength(), 50);

    input.click(*panel.getPageButton("Export"));
    EXPECT_NE(dynamic_cast<SettingsExportPanel*>(panel.getCurrentPage()), nullptr);
}

TEST_F(PreferencesPanelTest, MoveAsksFirstAndOnYesRequestsTheMoveAndTheQuit)
{
    auto& panel = open(true);
    orvane_test::PeerInput input(panel);
    input.click(*panel.getPageButton("Recording"));
    auto* recording = dynamic_cast<SettingsRecordingAndStoragePanel*>(panel.getCurrentPage());
    ASSERT_NE(recording, nullptr);
    int quits = 0;
    // The request to quit is only counted here, so the test can go on after it.
    recording->onQuitRequested = [&] { ++quits; };
    // Held in a std::function because a lambda cannot name itself; the capture by reference lets
    // it call itself for the children. It searches by component name, not by button text.
    const std::function<juce::Button*(juce::Component&)> findMove =
        [&](juce::Component& parent) -> juce::Button*
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == "Move Storage Button")
                return dynamic_cast<juce::Button*>(child);
            if (auto* found = findMove(*child))
                return found;
        }
        return nullptr;
    };
    auto* move = findMove(*recording);
    ASSERT_NE(move, nullptr);

    // "No" comes first, because its round must leave the option off and the count at 0. "Yes" then
    // sets the option and raises the count to 1; the count is never reset between rounds.
    for (const auto* answer : {"No", "Yes"})
    {
        input.click(*move);
        juce::AlertWindow* alert = nullptr;
        // The box appears some time after the click. The condition also stores the pointer it
        // found, so alert is set once the wait succeeds.
        ASSERT_TRUE(pumpUntil(
            [&] { return (alert = orvane_test::findAlert("Move Orvane Media Folder")) != nullptr; }));
        auto* button = orvane_test::findButton(*alert, answer);
        ASSERT_NE(button, nullptr) << answer;
        // The box is a window of its own, so it needs its own input helper instead of the panel's.
        orvane_test::PeerInput(*alert).click(*button);
        pumpUntil([&] { return orvane_test::findAlert("Move Orvane Media Folder") == nullptr; });
        // The box can be gone before its answer has been handled, so the loop gets a little more
        // time.
        pumpFor(30);
        EXPECT_EQ(Options::MoveStorage(), juce::String(answer) == "Yes") << answer;
        EXPECT_EQ(quits, juce::String(answer) == "Yes" ? 1 : 0) << answer;
    }
}

/** Every combo box among the component's descendants. */
void collectComboBoxes(juce::Component& parent, std::vector<juce::ComboBox*>& found)
{
    // Goes on into the children of a combo box as well, so the search does not stop at a match.
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*>(child))
            found.push_back(box);
        collectComboBoxes(*child, found);
    }
}

TEST_F(PreferencesPanelTest, EveryComboBoxReadsOnItsPageInBothPalettes)
{
    // The pages stand on the dialog's colours in both palettes; a combo box's text must read on the box's
    // own background, whatever the palette gives the boxes on its dark panels.
    oc::OVLookAndFeel dark;
    for (auto* theme : std::initializer_list<oc::OVLookAndFeelBase*>{&orvane_test::lightTheme(), &dark})
    {
        juce::LookAndFeel::setDefaultLookAndFeel(theme);
        // Opened after the default look was changed, so the panel is built under the palette being
        // tested.
        auto& panel = open(false);
        for (auto name : {"General", "Recording", "Export"})
        {
            panel.setCurrentPage(name);
            std::vector<juce::ComboBox*> boxes;
            collectComboBoxes(*panel.getCurrentPage(), boxes);
            // Without this check a page on which no box was found would pass, as the loop below
            // would have nothing to compare.
            EXPECT_FALSE(boxes.empty()) << name;
            for (auto* box : boxes)
                EXPECT_GE(orvane_test::contrastRatio(box->findColour(juce::ComboBox::textColourId),
                                                     box->findColour(juce::ComboBox::backgroundColourId),
                                                     theme->getDialogBackgroundColour()),
                          orvane_test::readableTextContrast)
                    << name << " " << box->getName() << (theme == &dark ? " dark" : " light");
        }
        // The window is closed before the next round changes the default look.
        orvane_test::closeEveryModalWindow();
    }
    // The dark look is a local that ends with this test, so the default goes back to the shared
    // light one.
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}

// Writes one image for each page and palette, with names such as "preferences-General-dark". It
// compares nothing, so the pictures have to be looked at.
TEST_F(PreferencesPanelTest, ScreenshotsInBothPalettes)
{
    oc::OVLookAndFeel dark;
    for (auto* theme : std::initializer_list<juce::LookAndFeel*>{&orvane_test::lightTheme(), &dark})
    {
        juce::LookAndFeel::setDefaultLookAndFeel(theme);
        const juce::String suffix = theme == &dark ? "-dark" : "-light";
        auto& panel = open(false);
        for (auto name : {"General", "Recording"})
        {
            panel.setCurrentPage(name);
            // Gives the newly chosen page time to settle before it is captured.
            pumpFor(50);
            orvane_test::writeScreenshot(panel, juce::String("preferences-") + name + suffix);
        }
        orvane_test::closeEveryModalWindow();
    }
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}
} // namespace
