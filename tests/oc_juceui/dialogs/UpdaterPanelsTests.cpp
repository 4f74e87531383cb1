/*
 * Tests the updater dialog and the About view against a scripted updater, so no real check or
 * download takes place. A test sets a state, the updater queues it for its one listener, and the
 * test then reads the panel's text, buttons and wheel. Clicks travel the other way and end up as
 * counters in the updater. A panel receives the current state when it registers, so the state has
 * to be set before the panel is built; later changes go through report() or progress(). Other
 * tests cover the links, the licence texts and the look in the dark palette.
 */
#include "../support/LightTheme.h"
#include "DialogTestSupport.h"

#include <common/GuiTestSupport.h>

#include <oc_juceui/dialogs/AboutPanel.h>
#include <oc_juceui/dialogs/AppUpdaterPanel.h>
#include <oc_juceui/dialogs/LicencesPanel.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/settings/Options.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

#include <gtest/gtest.h>

using oc::IAppUpdater;
using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
/** An updater whose states the test sets; it reports them through the listener's queue, as the real
    one does, and counts what the panels ask of it. */
class ScriptedUpdater : public IAppUpdater
{
public:
    // Holds a single listener: a second panel replaces the first, which then gets no more reports.
    // The current state is sent at once, so a new panel learns what it was opened on without a
    // call to report().
    void addListener(Listener* l, kt::CallQueue& q) override
    {
        listener = l;
        queue = &q;
        send();
    }
    // The comparison matters when two panels overlap: the older one's removal must not disconnect
    // the newer one.
    void removeListener(Listener* l) override
    {
        if (listener == l)
            listener = nullptr;
    }
    bool isAskUserPermitted() override { return true; }
    void checkForUpdate() override { ++checks; }
    // Only counts. The state does not change by itself after a request, so the test has to report
    // the next one.
    void downloadAndValidateUpdate() override { ++downloads; }
    void performUpdate() override { ++performs; }
    void stop() override {}

    // The new values are stored first because send() copies them into the queued call. When this
    // returns the panel has already handled the state, so tests can check it without pumping.
    void report(State newState, const juce::String& newText = {})
    {
        state = newState;
        text = newText;
        send();
        deliver();
    }
    // Leaves the state alone and pumps the message loop instead of flushing. That also delivers a
    // status still waiting from addListener, ahead of the progress call queued after it.
    void progress(long long done, long long total)
    {
        if (listener != nullptr)
            queue->queuef(
                [this, done, total]
                {
                    // Checked again when the call runs, since the panel may have unregistered
                    // after it was queued.
                    if (listener != nullptr)
                        listener->onAppUpdaterDownloadProgressChanged(done, total);
                });
        orvane_test::pumpFor(20);
    }

    // Assign this directly while no panel is open, and use report() when an open panel has to see
    // the change.
    State state = idle;
    juce::String version = "2.0";
    juce::String text;
    int checks = 0, downloads = 0, performs = 0;

private:
    /** Runs what was queued for the panel now, as the message loop would a moment later. */
    void deliver()
    {
        // A queue of another kind, or none yet, makes the cast give null, and then nothing is
        // flushed.
        if (auto* gui = dynamic_cast<kt::GuiCallQueue*>(queue))
            gui->flush();
    }

    void send()
    {
        if (listener == nullptr)
            return;
        // State, version and text are captured as copies, so a queued call delivers the values of
        // the moment it was queued even if the test changes the members before it runs. The
        // listener is read late, so the call goes to whoever is registered by then.
        queue->queuef(
            [this, s = state, v = version, t = text]
            {
                if (listener != nullptr)
                    listener->onAppUpdaterStatusChanged(s, v, juce::File("/tmp/orvane-2.0.tar.gz"), t);
            });
    }

    Listener* listener = nullptr;
    // Set together with the listener and not cleared with it, so it is to be used only while a
    // listener is registered.
    kt::CallQueue* queue = nullptr;
};

class UpdaterPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvane_test::lightTheme();
        // A new updater for each test starts the counters at zero and the state at idle. The
        // panels receive it through the same counted pointer.
        updater = new ScriptedUpdater();
    }

    kt::GuiCallQueue queue;
    orvane_test::ScopedOptions options; // goes first: it closes the dialogs that use the queue
    juce::ReferenceCountedObjectPtr<ScriptedUpdater> updater;
};

TEST_F(UpdaterPanels, TheUpdaterPanelShowsEachStatesTextButtonsAndWheel)
{
    struct Case
    {
        IAppUpdater::State state;
        const char* text;
        const char* message;
        const char* action; // empty: the action button is hidden
        bool remind, skip;
    };
    // With an empty text the panel composes the message from the version, here 2.0. The last three
    // states show the updater's own text unchanged and offer neither an action nor a skip. A
    // version skipped earlier reads the same as one that was not.
    const Case cases[] = {
        {IAppUpdater::updateAvailable, "",
         "Orvane 2.0 is available. Would you like to download the update now?", "Download Now", true, true},
        {IAppUpdater::updateAvailableVersionSkipped, "",
         "Orvane 2.0 is available. Would you like to download the update now?", "Download Now", true, true},
        {IAppUpdater::ready, "",
         "Orvane 2.0 is downloaded and verified. Would you like to see the package now?", "Show Update", true,
         true},
        {IAppUpdater::readyVersionSkipped, "",
         "Orvane 2.0 is downloaded and verified. Would you like to see the package now?", "Show Update", true,
         true},
        {IAppUpdater::invalidDownload, "The downloaded update is not signed",
         "The downloaded update is not signed", "", true, false},
        {IAppUpdater::aborted, "The download was stopped", "The download was stopped", "", true, false},
        {IAppUpdater::failed, "Downloading the update failed", "Downloading the update failed", "", true,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Each case starts from a running download, so the wheel is known to turn before the state
        // under test arrives. Without that, the check that it has stopped would prove nothing.
        updater->state = IAppUpdater::downloading;
        oc::AppUpdaterPanel panel(queue, updater);
        panel.setSize(620, 200);
        updater->progress(50, 100);
        ASSERT_TRUE(panel.isWheelShown());

        updater->report(c.state, c.text);
        EXPECT_EQ(panel.getMessage(), c.message);
        EXPECT_EQ(panel.getActionButton().isVisible(), juce::String(c.action).isNotEmpty());
        if (juce::String(c.action).isNotEmpty())
            EXPECT_EQ(panel.getActionButton().getButtonText(), c.action);
        EXPECT_EQ(panel.getRemindButton().isVisible(), c.remind);
        EXPECT_EQ(panel.getSkipButton().isVisible(), c.skip);
        // A state that ends the download stops the wheel: an aborted download once kept it spinning
        // with every button hidden.
        EXPECT_FALSE(panel.isWheelShown());
        // The button must not run past the panel's right edge with any of its captions, at the
        // width of 620 set above.
        EXPECT_LE(panel.getActionButton().getRight(), panel.getWidth());
    }
}

TEST_F(UpdaterPanels, DownloadProgressShowsTheWholePercentageAndZeroWithoutATotal)
{
    updater->state = IAppUpdater::downloading;
    oc::AppUpdaterPanel panel(queue, updater);
    panel.setSize(620, 200);
    // Percentages are cut, not rounded: 1 of 3 is 33.3 and shows 33, and 999 of 1000 is 99.9 and
    // shows 99, so 100 appears only once everything has arrived. A total of 0 or -1 gives 0
    // however much was loaded.
    const std::tuple<long long, long long, const char*> cases[] = {
        {0, 0, "Downloading Update 0%"},       {500, 0, "Downloading Update 0%"},
        {500, -1, "Downloading Update 0%"},    {1, 3, "Downloading Update 33%"},
        {999, 1000, "Downloading Update 99%"}, {1000, 1000, "Downloading Update 100%"},
    };
    for (const auto& [done, total, text] : cases)
    {
        updater->progress(done, total);
        EXPECT_EQ(panel.getMessage(), text) << done << " of " << total;
        // The wheel turns even at 100 percent, because only a new state ends the download, not a
        // progress report.
        EXPECT_TRUE(panel.isWheelShown());
    }
}

TEST_F(UpdaterPanels, TheUpdaterPanelsButtonsActAndCloseItsWindow)
{
    // Download: the panel stays and follows the download.
    updater->state = IAppUpdater::updateAvailable;
    // The window owns the panel, so both raw pointers die with it and are fetched anew for each
    // dialog below.
    auto* window =
        orvane_test::launchDialog(std::make_unique<oc::AppUpdaterPanel>(queue, updater), "Update", 620, 200);
    ASSERT_NE(window, nullptr);
    auto* panel = dynamic_cast<oc::AppUpdaterPanel*>(window->getContentComponent());
    ASSERT_TRUE(pumpUntil([&] { return panel->getActionButton().isShowing(); }));
    orvane_test::writeScreenshot(*panel, "updater-available-light");
    orvane_test::PeerInput(*window).click(panel->getActionButton());
    EXPECT_EQ(updater->downloads, 1);
    EXPECT_TRUE(window->isShowing());

    // Show Update hands the package over and closes without quitting anything.
    updater->report(IAppUpdater::ready);
    // Taken before the click, because the click may delete the window. A SafePointer turns null
    // when its component is destroyed, which is what the wait below looks for.
    juce::Component::SafePointer<juce::Component> closed(window);
    orvane_test::PeerInput(*window).click(panel->getActionButton());
    EXPECT_EQ(updater->performs, 1);
    EXPECT_TRUE(pumpUntil([&] { return closed == nullptr; }));

    // Skip This Version stores the offered version.
    updater->state = IAppUpdater::updateAvailable;
    // The new panel gets the updateAvailable state by registering, so no report() is needed after
    // the assignment above.
    window =
        orvane_test::launchDialog(std::make_unique<oc::AppUpdaterPanel>(queue, updater), "Update", 620, 200);
    ASSERT_NE(window, nullptr);
    panel = dynamic_cast<oc::AppUpdaterPanel*>(window->getContentComponent());
    ASSERT_TRUE(pumpUntil([&] { return panel->getSkipButton().isShowing(); }));
    juce::Component::SafePointer<juce::Component> skipped(window);
    orvane_test::PeerInput(*window).click(panel->getSkipButton());
    // The stored value is the version the updater sent along with its state, not one the panel
    // knows by itself.
    EXPECT_EQ(oc::Options::SkipThisVersion(), "2.0");
    EXPECT_TRUE(pumpUntil([&] { return skipped == nullptr; }));

    // After an aborted download "Remind Me Later" is the way out.
    updater->state = IAppUpdater::aborted;
    updater->text = "The download was stopped";
    window =
        orvane_test::launchDialog(std::make_unique<oc::AppUpdaterPanel>(queue, updater), "Update", 620, 200);
    ASSERT_NE(window, nullptr);
    panel = dynamic_cast<oc::AppUpdaterPanel*>(window->getContentComponent());
    ASSERT_TRUE(pumpUntil([&] { return panel->getRemindButton().isShowing(); }));
    orvane_test::writeScreenshot(*panel, "updater-aborted-light");
    juce::Component::SafePointer<juce::Component> reminded(window);
    orvane_test::PeerInput(*window).click(panel->getRemindButton());
    EXPECT_TRUE(pumpUntil([&] { return reminded == nullptr; }));
    // Still the one download from the first dialog: neither skipping nor postponing started
    // another.
    EXPECT_EQ(updater->downloads, 1);
}

// The scopes nest on purpose. When the inner panel goes while the About view stays, the offer must
// still count as shown; a plain flag cleared by whichever view closes would fail there.
TEST_F(UpdaterPanels, WhileAnUpdateViewIsOpenTheOfferIsKnownToBeShown)
{
    EXPECT_FALSE(oc::UpdateOffer::isShownSomewhere());
    {
        oc::AboutPanel about(queue, updater);
        EXPECT_TRUE(oc::UpdateOffer::isShownSomewhere());
        {
            oc::AppUpdaterPanel panel(queue, updater);
            EXPECT_TRUE(oc::UpdateOffer::isShownSomewhere());
        }
        EXPECT_TRUE(oc::UpdateOffer::isShownSomewhere());
    }
    EXPECT_FALSE(oc::UpdateOffer::isShownSomewhere());
}

TEST_F(UpdaterPanels, TheAboutPanelChecksOnOpeningAndShowsOnlyItsOwnChecksResult)
{
    // Opened while idle: it asks for a check, shows it running, then its result.
    {
        oc::AboutPanel about(queue, updater);
        about.setSize(500, 560);
        // The check is asked for only after the queued idle state has reached the view, so the
        // message loop has to run first.
        pumpUntil([&] { return updater->checks == 1; });
        EXPECT_EQ(updater->checks, 1);
        updater->report(IAppUpdater::checking);
        EXPECT_EQ(about.getUpdateText(), "Checking for update");
        EXPECT_TRUE(about.isWheelShown());
        updater->report(IAppUpdater::upToDate);
        EXPECT_EQ(about.getUpdateText(), "Orvane is up to date");
        EXPECT_FALSE(about.isWheelShown());
        // The result of the view's own check must not set off another one.
        EXPECT_EQ(updater->checks, 1);
    }
    // Opened while someone else's check runs: that result is not shown, one more check is asked for.
    updater->checks = 0;
    // The counter was reset, so from here it counts only what the second view asks for. The first
    // view is already destroyed by the end of its scope.
    updater->state = IAppUpdater::checking;
    oc::AboutPanel about(queue, updater);
    about.setSize(500, 560);
    pumpUntil([&] { return about.getUpdateText().isNotEmpty(); });
    EXPECT_EQ(about.getUpdateText(), "Checking for update");
    // Ends the foreign check. The view answers by asking for its own, which makes the count 1, and
    // goes on showing that it is checking instead of the result it did not ask for.
    updater->report(IAppUpdater::upToDate);
    EXPECT_EQ(updater->checks, 1);
    EXPECT_EQ(about.getUpdateText(), "Checking for update");
    // This is the next result after the view's own request, so it is shown, and the count stays at
    // 1.
    updater->report(IAppUpdater::updateAvailable);
    EXPECT_EQ(about.getUpdateText(), "Orvane 2.0 is available. Would you like to download the update now?");
    EXPECT_EQ(updater->checks, 1);
}

TEST_F(UpdaterPanels, TheAboutPanelsOfferHidesTheLinksAndActsInPlace)
{
    oc::Options::ProductWebsiteUrl("https://orvane.example.org");
    juce::StringArray launched;
    // Replaces the launching of a browser by a recording of its arguments. The lambda refers to a
    // local variable, so the runner is taken out again at the end of the test.
    oc::DesktopLauncher::setRunner(
        [&](const juce::StringArray& arguments)
        {
            launched = arguments;
            return true;
        });

    oc::AboutPanel about(queue, updater);
    orvane_test::OnScreen screen(about, 500, 560);
    // Wait for the view's own request before reporting a result; one that comes earlier would be
    // treated as somebody else's and not shown.
    pumpUntil([&] { return updater->checks == 1; });
    updater->report(IAppUpdater::upToDate);
    EXPECT_TRUE(about.getHelpButton().isShowing());
    EXPECT_TRUE(about.getOpenSourceLink().isShowing());
    EXPECT_FALSE(about.getUpdateButton().isVisible());
    orvane_test::writeScreenshot(about, "about-uptodate-light");

    screen.click(about.getHelpButton());
    EXPECT_TRUE(launched.contains("https://orvane.example.org/orvane-for-mac/manual"))
        << launched.joinIntoString(" ");
    screen.click(about.getOpenSourceLink());
    EXPECT_TRUE(launched.contains("https://orvane.example.org/orvane-for-mac/opensource"));

    // The offer takes the place of the help button, the open source link and the library notice,
    // so all three have to be hidden while it is shown.
    updater->report(IAppUpdater::updateAvailable);
    EXPECT_FALSE(about.getHelpButton().isVisible());
    EXPECT_FALSE(about.getOpenSourceLink().isVisible());
    EXPECT_FALSE(about.getLibraryNotice().isVisible());
    ASSERT_TRUE(about.getUpdateButton().isShowing());
    orvane_test::writeScreenshot(about, "about-offer-light");
    screen.click(about.getUpdateButton());
    EXPECT_EQ(updater->downloads, 1);
    updater->report(IAppUpdater::ready);
    // The same button now performs the update instead of downloading it: what it does follows the
    // last reported state.
    screen.click(about.getUpdateButton());
    EXPECT_EQ(updater->performs, 1);

    // A failure withdraws the offer, so the links come back, while the updater's text stays
    // readable.
    updater->report(IAppUpdater::failed, "Downloading the update failed");
    EXPECT_EQ(about.getUpdateText(), "Downloading the update failed");
    EXPECT_TRUE(about.getHelpButton().isVisible());
    EXPECT_FALSE(about.getUpdateButton().isVisible());
    oc::DesktopLauncher::setRunner(nullptr);
}

TEST_F(UpdaterPanels, LinksNeedAWebSiteAndTheLicencesNameWhatThisBuildLinks)
{
    // Each site is paired with the link expected from it. A trailing slash must not double: the
    // first site and the path join with one slash. An empty site, a scheme other than http or
    // https, or an address without a host gives no link.
    const std::pair<const char*, const char*> sites[] = {
        {"https://orvane.example.org/", "https://orvane.example.org/orvane-for-mac/manual"},
        {"http://orvane.example.org", "http://orvane.example.org/orvane-for-mac/manual"},
        {"", ""},
        {"ftp://orvane.example.org", ""},
        {"javascript:alert(1)", ""},
        {"https://", ""},
    };
    for (const auto& [site, link] : sites)
    {
        oc::Options::ProductWebsiteUrl(site);
        EXPECT_EQ(oc::AboutPanel::websiteLink("/orvane-for-mac/manual"), link) << site;
        // A new view is built for each site after the option is set, so that its buttons reflect
        // that site. Without a link the help button is hidden.
        oc::AboutPanel about(queue, updater);
        about.setSize(500, 560);
        pumpFor(20);
        EXPECT_EQ(about.getHelpButton().isVisible(), juce::String(link).isNotEmpty()) << site;
    }

    // The build links GPL code (JUCE's GUI modules, Debian's FFmpeg): the About view must not call it LGPL.
    oc::AboutPanel about(queue, updater);
    EXPECT_FALSE(about.getLibraryNotice().getText().contains("LGPL"));
    EXPECT_TRUE(about.getLibraryNotice().getText().contains("GNU General Public License"));
    oc::LicencesPanel licences;
    for (const char* component : {"JUCE", "FFmpeg", "--enable-gpl", "mpg123", "TagLib", "libcurl", "SQLite",
                                  "OpenSSL", "GNU General Public License"})
        EXPECT_TRUE(licences.getText().contains(component)) << component;
}

TEST_F(UpdaterPanels, ScreenshotsInTheDarkPalette)
{
    oc::OVLookAndFeel dark;
    // Set before any panel is built. The inner scope then destroys the panels while this look is
    // still alive.
    juce::LookAndFeel::setDefaultLookAndFeel(&dark);
    {
        updater->state = IAppUpdater::ready;
        oc::AppUpdaterPanel panel(queue, updater);
        orvane_test::OnScreen screen(panel, 620, 200);
        pumpUntil([&] { return panel.getActionButton().isShowing(); });
        orvane_test::writeScreenshot(panel, "updater-ready-dark");
        // The About view registers next and takes over as the updater's only listener, so this
        // state reaches it and not the updater panel above, whose picture is already taken.
        updater->state = IAppUpdater::upToDate;
        oc::AboutPanel about(queue, updater);
        orvane_test::OnScreen aboutScreen(about, 500, 560);
        pumpFor(50);
        orvane_test::writeScreenshot(about, "about-dark");
    }
    // dark is a local variable, so the default must point elsewhere before it is destroyed at the
    // end of the test.
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}
} // namespace
