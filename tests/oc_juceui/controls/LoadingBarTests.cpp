/*
 * Follows a loading bar through its cycle: requests are counted, the bar appears after a short
 * delay, grows with the finished share, creeps on, fills up and hides. The steps run on timers and
 * animations, so the tests pump messages and wait for states instead of fixed moments. Further
 * tests delete the bar in mid-growth, hide it or its parent while requests run, and check that a
 * progress wheel spins only while it is showing.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/LoadingBar.h>

using namespace orvane_test;

namespace
{
struct LoadingBarFixture : ::testing::Test
{
    LoadingBarFixture()
    {
        bar.setSize(400, 3);
        bar.setVisible(true); // as the top panel shows it
    }
    ~LoadingBarFixture() override
    {
        // Waits for the growth animation while the bar still exists.
        pumpUntil([] { return !isAnythingAnimating(); });
    }
    oc::LoadingBar bar;
};
} // namespace

TEST_F(LoadingBarFixture, ARequestDoneWithinATenthOfASecondNeverShowsTheBar)
{
    bar.requestStarted();
    bar.requestFinished();
    // Finishing the last open request resets both counts, so the next request begins a new cycle.
    EXPECT_EQ(bar.getStartedCount(), 0);
    EXPECT_EQ(bar.getFinishedCount(), 0);
    // Well past the tenth of a second, so a delay timer left running would have shown the bar by
    // now.
    pumpFor(250);
    EXPECT_FALSE(bar.isShown());
    EXPECT_EQ(bar.getBar().getWidth(), 0);
}

TEST_F(LoadingBarFixture, ShowsAfterTheDelayJumpsToTheFinishedShareAndCreepsOn)
{
    bar.requestStarted();
    bar.requestStarted();
    EXPECT_FALSE(bar.isShown());
    ASSERT_TRUE(pumpUntil([&] { return bar.isShown(); }));
    EXPECT_GE(bar.getFraction(), 0.02f);

    bar.requestFinished();
    // One of two requests is done, so the bar jumps from its small starting share to 1 / 2.
    EXPECT_FLOAT_EQ(bar.getFraction(), 0.5f);
    // The bar's width follows its fraction (which creeps on meanwhile).
    EXPECT_TRUE(
        pumpUntil([&] { return std::abs(bar.getBar().getWidth() - (int) (400 * bar.getFraction())) <= 1; }));
    // Half of 400 is 200, less the one pixel of rounding allowed above.
    EXPECT_GE(bar.getBar().getWidth(), 199);
    const auto before = bar.getFraction();
    pumpFor(600); // two creep steps of 0 to 2 % each, three when the timer runs late
    EXPECT_GE(bar.getFraction(), before);
    // Three steps of at most 0.02 make 0.06; the extra 0.001 absorbs float rounding.
    EXPECT_LE(bar.getFraction(), before + 0.061f);
    EXPECT_TRUE(bar.isCreeping());
}

TEST_F(LoadingBarFixture, CompletesFillsThenHidesAndEveryTimerRests)
{
    bar.requestStarted();
    ASSERT_TRUE(pumpUntil([&] { return bar.isShown(); }));
    bar.requestFinished();
    bar.requestFinished(); // more finishes than starts: already complete, stays so
    EXPECT_EQ(bar.getStartedCount(), 0);
    EXPECT_FLOAT_EQ(bar.getFraction(), 1.0f);
    // The full width is reached by animation, so it can be checked only after that has ended and
    // before the bar hides.
    ASSERT_TRUE(pumpUntil([&] { return !isAnythingAnimating(); }));
    EXPECT_EQ(bar.getBar().getWidth(), 400);

    ASSERT_TRUE(pumpUntil([&] { return !bar.isShown(); }, 2000));
    EXPECT_EQ(bar.getBar().getWidth(), 0);
    // Gives a timer that was started again by mistake the time to show itself.
    pumpFor(300);
    EXPECT_FALSE(bar.isWaitingToShow());
    EXPECT_FALSE(bar.isCreeping());
    EXPECT_FALSE(bar.isWaitingToHide());
}

TEST(LoadingBar, DeletedWhileGrowingLeavesNoCallbackBehind)
{
    {
        oc::LoadingBar bar;
        bar.setSize(400, 3);
        bar.setVisible(true);
        bar.requestStarted();
        ASSERT_TRUE(pumpUntil([&] { return bar.isShown(); }));
    }
    // The bar is gone, deleted just after it appeared. Pumping runs whatever is still queued, so a
    // callback into the deleted bar would surface here.
    pumpFor(400);
    EXPECT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
}

TEST(LoadingBar, TimersRestWhileHiddenAndTheRequestsGoOnWhenShownAgain)
{
    // Runs the same sequence for both ways of disappearing: the bar's own visibility and that of
    // its parent.
    for (const auto hideParent : {false, true})
    {
        SCOPED_TRACE(hideParent ? "parent hidden" : "bar hidden");
        juce::Component panel;
        oc::LoadingBar bar;
        panel.addAndMakeVisible(bar);
        OnScreen screen(panel, 400, 10); // a parent's visibility is followed while it is on screen
        bar.setSize(400, 3);
        auto& hidden = hideParent ? static_cast<juce::Component&>(panel) : bar;
        const auto anyTimer = [&]
        { return bar.isWaitingToShow() || bar.isCreeping() || bar.isWaitingToHide(); };

        bar.requestStarted();
        // Two requests, so that the single finish below leaves one open and the cycle carries on.
        bar.requestStarted();
        ASSERT_TRUE(pumpUntil([&] { return bar.isShown() && bar.isCreeping(); }));
        hidden.setVisible(false);
        EXPECT_FALSE(anyTimer());
        const auto fraction = bar.getFraction();
        // Long enough for two creep steps, so an unchanged fraction means that the creeping has
        // stopped.
        pumpFor(600);
        EXPECT_EQ(bar.getFraction(), fraction);

        hidden.setVisible(true);
        // Showing it again resumes creeping without a new request, because both requests are still
        // open.
        EXPECT_TRUE(bar.isCreeping());
        bar.requestFinished();
        hidden.setVisible(false);
        bar.requestFinished(); // the last one ends unseen: nothing waits to hide the full bar
        EXPECT_FALSE(anyTimer());
        EXPECT_FALSE(bar.isShown());
        EXPECT_EQ(bar.getStartedCount(), 0);

        hidden.setVisible(true);
        EXPECT_FALSE(anyTimer());
        bar.requestStarted(); // a new cycle starts as usual
        EXPECT_TRUE(bar.isWaitingToShow());
        bar.requestFinished();
        // Ends animations before this round's bar and panel are destroyed.
        pumpUntil([] { return !isAnythingAnimating(); });
    }
}

TEST(ProgressWheel, SpinsOnlyWhileShowing)
{
    juce::Component panel;
    oc::ProgressWheel wheel;
    panel.addChildComponent(wheel);
    wheel.setBounds(0, 0, 24, 24);
    OnScreen screen(panel, 40, 40);
    EXPECT_FALSE(wheel.isSpinning()); // added invisible

    wheel.setVisible(true);
    EXPECT_TRUE(wheel.isSpinning());
    panel.setVisible(false); // hidden through its parent
    EXPECT_FALSE(wheel.isSpinning());
    panel.setVisible(true);
    EXPECT_TRUE(wheel.isSpinning());
    wheel.setVisible(false);
    EXPECT_FALSE(wheel.isSpinning());
}
