#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The thin progress line of the top panel: it grows from the left while requests run, creeps on by itself
    so it never stands still, then fills and vanishes. Requests done within a tenth of a second never show it.
    While it or a parent is hidden its timers rest; shown again, it goes on with the requests still running.
    [[ message_thread ]]
*/
class LoadingBar : public juce::Component, private juce::MultiTimer
{
public:
    LoadingBar();
    ~LoadingBar() override;

    void setProgressColour(juce::Colour);
    void requestStarted();
    void requestFinished();
    void setComplete();
    void completeBar();

    /** The share of the width the bar is heading for. */
    float getFraction() const { return fraction; }
    bool isShown() const { return shown; }
    int getStartedCount() const { return started; }
    int getFinishedCount() const { return finished; }
    bool isWaitingToShow() const { return isTimerRunning(startDelayTimer); }
    bool isCreeping() const { return isTimerRunning(creepTimer); }
    bool isWaitingToHide() const { return isTimerRunning(hideTimer); }
    /** The bar child, as drawn. */
    juce::Component& getBar() { return bar; }

    void resized() override;
    void visibilityChanged() override { followVisibility(); }

private:
    enum TimerIds
    {
        startDelayTimer = 0,
        creepTimer = 1,
        hideTimer = 2
    };

    class RectangularComponent : public juce::Component
    {
    public:
        RectangularComponent() { setInterceptsMouseClicks(false, false); }
        void setColour(juce::Colour c) { colour = c; }
        void paint(juce::Graphics& g) override { g.fillAll(colour); }

    private:
        juce::Colour colour;
    };

    void setBar(float f);
    void timerCallback(int timerID) override;
    /** Starts the timer only while the bar can be seen. */
    void startWhileVisible(int timerID, int milliseconds);
    bool isHiddenByItselfOrAParent() const;
    void followVisibility();
    void becomeIdle();

    /** Notices the bar being hidden or shown through any of its parents. */
    class VisibilityWatcher : public juce::ComponentMovementWatcher
    {
    public:
        explicit VisibilityWatcher(LoadingBar& b) : juce::ComponentMovementWatcher(&b), loadingBar(b) {}
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override { loadingBar.followVisibility(); }

    private:
        LoadingBar& loadingBar;
    };

    RectangularComponent bar;
    int started = 0, finished = 0;
    float fraction = 0.0f;
    bool shown = false;
    juce::Random random{juce::Time::currentTimeMillis()};
    VisibilityWatcher watcher{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoadingBar)
};

/** A spinning wait wheel drawn by the look-and-feel. It spins only while it is showing on screen. */
class ProgressWheel : public juce::Component, private juce::Timer
{
public:
    ProgressWheel();
    ~ProgressWheel() override;

    void paint(juce::Graphics&) override;
    void visibilityChanged() override;
    /** True while the wheel's animation timer runs. */
    bool isSpinning() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    void followShowing();

    /** Notices the wheel being shown or hidden through any of its parents. */
    class ShowingWatcher : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingWatcher(ProgressWheel& w) : juce::ComponentMovementWatcher(&w), wheel(w) {}
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override { wheel.followShowing(); }
        void componentVisibilityChanged() override { wheel.followShowing(); }

    private:
        ProgressWheel& wheel;
    };

    ShowingWatcher watcher{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProgressWheel)
};
} // namespace oc
