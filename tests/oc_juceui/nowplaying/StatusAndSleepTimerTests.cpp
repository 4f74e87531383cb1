/*
 * Opens the status panel and the sleep timer panel as call-outs from a button in a test window,
 * operates them with simulated mouse input and checks what reaches the options and the core's
 * sleep timer. Launching is asynchronous, so a test waits until the panel is shown, clicks, and
 * waits until it is gone before it looks at the result. The listener classes collect notifications
 * delivered through the core view's queue. The recording mode is a global option, so the fixture
 * saves it, starts from a known value and puts it back.
 */
#include "PlaybackUiFixture.h"

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/dialogs/SleepTimerPanel.h>
#include <oc_juceui/dialogs/StatusPanel.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_core/audio/SleepTimerProvider.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

using namespace orvane_test;

namespace
{
class OptionsHeard : public oc::Options::Listener
{
public:
    void onOptionsChanged() override { ++count; }
    int count = 0;
};

// Keeps the remaining time of each report in seconds, in order of arrival; zero means the timer is
// off.
class SleepTimerHeard : public oc::SleepTimerProvider::Listener
{
public:
    void onSleepTimerChanged(float remaining) override { reports.push_back(remaining); }
    std::vector<float> reports;
};

class CallOutTest : public PlaybackUiFixture
{
protected:
    void SetUp() override
    {
        PlaybackUiFixture::SetUp();
        savedMode = oc::Options::RecordingMode();
        // A known starting mode makes the later change to 2 a real change, and is set before the
        // core opens.
        oc::Options::RecordingMode(0);
        openCore();
    }
    void TearDown() override
    {
        // Restored while the fixture is still up, so the next test finds the mode it would have
        // had without this one.
        oc::Options::RecordingMode(savedMode);
        PlaybackUiFixture::TearDown();
    }

    /** Shows both palettes' pictures of the call-out that holds the component. */
    static void pictures(juce::Component& content, const juce::String& name)
    {
        // The palette is set on the surrounding box, and its children inherit it, so frame and
        // content change together. A failed assertion here leaves this helper, not the calling
        // test.
        auto* box = content.findParentComponentOfClass<juce::CallOutBox>();
        ASSERT_NE(box, nullptr);
        oc::OVLookAndFeel dark;
        for (auto* palette :
             {static_cast<juce::LookAndFeel*>(&lightTheme()), static_cast<juce::LookAndFeel*>(&dark)})
        {
            box->setLookAndFeel(palette);
            pumpFor(30);
            writeScreenshot(*box, name + (palette == &dark ? "-dark" : "-light"));
        }
        // The box outlives the local dark palette, so it must stop using it before the function
        // returns.
        box->setLookAndFeel(nullptr);
    }

    /** A window large enough for the call-outs, with the opening button near its top. */
    struct Window : public juce::Component
    {
        Window()
        {
            opener.setBounds(300, 10, 40, 24);
            addAndMakeVisible(opener);
        }
        juce::TextButton opener{"State"};
    };

    int savedMode = 0;
    Window window;
    juce::TextButton& opener = window.opener;
};
} // namespace

TEST_F(CallOutTest, TheStatusPanelExplainsItsStateAndChoosingOffStoresTheModeAndCloses)
{
    OnScreen screen(window, 640, 480);
    window.setBounds(0, 0, 640, 480);
    OptionsHeard heard;
    oc::Options::addListener(&heard, coreView.get());

    oc::StatusPanel::launchAsync(*coreView, 3, opener);
    ASSERT_TRUE(waitFor([] { return findShown<oc::StatusPanel>() != nullptr; }));
    auto* panel = findShown<oc::StatusPanel>();
    EXPECT_EQ(panel->getTopLevelComponent(), &screen.getWindow()) << "parented to the opener's window";
    EXPECT_EQ(panel->getTitle(), oc::Resources::Translate("Streaming Paused"));
    EXPECT_EQ(panel->getDescriptionText(), oc::Resources::Translate("Streaming Paused Desc"));
    EXPECT_GE(panel->getHeight(), 100);
    pumpFor(100); // the initial selection's notification: the stored mode again, nothing happens
    // Storing the mode that is already set must not notify; otherwise opening the panel alone
    // would look like a change made by the user.
    EXPECT_EQ(heard.count, 0);
    pictures(*panel, "status-panel-streaming-paused");

    // "Off" through the mode box's menu.
    PeerInput(*panel).click(panel->getModeBox());
    const auto off = oc::Resources::Translate("Off");
    // The menu's items are found by accessibility role and translated title, since the test has no
    // pointer to them. Components without a handler are passed over.
    auto isOffItem = [&](juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
               handler->getTitle() == off;
    };
    ASSERT_TRUE(waitFor([&] { return findShown(isOffItem) != nullptr; })) << "the menu opens";
    pumpFor(400); // a menu takes no release in its first moments (the press that opened it may end there)
    // Searched again after the pause instead of keeping a pointer from the first search, as the
    // menu may have changed meanwhile.
    auto* item = findShown(isOffItem);
    PeerInput(*item).click(*item);
    ASSERT_TRUE(waitFor([] { return findShown<oc::StatusPanel>() == nullptr; })) << "the call-out closes";
    EXPECT_EQ(oc::Options::RecordingMode(), 2);
    EXPECT_TRUE(waitFor([&] { return heard.count == 1; }));
    // The listener is a local object, so it is taken off before it goes out of scope.
    oc::Options::removeListener(&heard);
}

TEST_F(CallOutTest, StateButtonsGetTheirStatesIconOrNone)
{
    auto& theme = lightTheme();
    const auto colours = std::make_tuple(theme.getTitlebarButtonNormalFillColour(),
                                         theme.getTitlebarButtonMouseOverFillColour(),
                                         theme.getTitlebarButtonMouseDownFillColour());
    // States 0 to 4 have both a normal and an over image; 5 and 6 are expected to leave both null.
    for (int state = 0; state <= 6; ++state)
    {
        oc::AnimatedButton button("State");
        oc::StatusPanel::configureButtonForState(button, state, std::get<0>(colours), std::get<1>(colours),
                                                 std::get<2>(colours));
        EXPECT_EQ(button.getNormalImage() != nullptr, state <= 4) << state;
        EXPECT_EQ(button.getOverImage() != nullptr, state <= 4) << state;
    }
    // A panel for the undecided state has no texts but a working mode box.
    oc::StatusPanel panel(*coreView, 6);
    EXPECT_TRUE(panel.getTitle().isEmpty());
    EXPECT_TRUE(panel.getDescriptionText().isEmpty());
    EXPECT_EQ(panel.getModeBox().getNumItems(), 3);
}

TEST_F(CallOutTest, TheSleepTimerArmsAndCancelsThroughItsButtons)
{
    OnScreen screen(window, 640, 480);
    window.setBounds(0, 0, 640, 480);
    auto* timer = coreView->getCore().getSleepTimerProvider();
    ASSERT_NE(timer, nullptr);
    SleepTimerHeard heard;
    timer->addListener(&heard, coreView.get());

    struct Step
    {
        const char* button;
        float low, high;
    };
    // Fifteen minutes are 900 s, and the 10 s below that allow for the time until the report is
    // heard. Off must report exactly zero, and coming last it leaves no timer armed.
    for (const auto& step : {Step{"15 Minutes Button", 890.0f, 900.0f},
                             Step{"60 Minutes Button", 3590.0f, 3600.0f}, Step{"Off Button", 0.0f, 0.0f}})
    {
        oc::SleepTimerPanel::launchAsync(*coreView, opener);
        ASSERT_TRUE(waitFor([] { return findShown<oc::SleepTimerPanel>() != nullptr; }));
        auto* panel = findShown<oc::SleepTimerPanel>();
        EXPECT_EQ(panel->getTopLevelComponent(), &screen.getWindow());
        if (juce::String(step.button) == "15 Minutes Button")
            pictures(*panel, "sleep-timer");
        // Cleared after the pictures and right before the click, so the first entry is what this
        // button caused.
        heard.reports.clear();
        PeerInput(*panel).click(*panel->findButton(step.button));
        ASSERT_TRUE(waitFor([] { return findShown<oc::SleepTimerPanel>() == nullptr; })) << step.button;
        ASSERT_TRUE(waitFor([&] { return !heard.reports.empty(); })) << step.button;
        EXPECT_GE(heard.reports.front(), step.low) << step.button;
        EXPECT_LE(heard.reports.front(), step.high) << step.button;
    }
    timer->removeListener(&heard);
    // Runs what is still queued while the listener object exists.
    coreView->flush();
}
