/*
 * Shows request progress as a bar and a wait state as a wheel. Requests move two counters whose
 * ratio goes to setBar(), which animates the bar and restarts the creep timer; a delay timer first
 * decides whether the bar appears at all, and a hide timer ends the cycle. Hiding the bar or a
 * parent stops the timers but keeps the counts of running requests.
 */
#include <oc_juceui/controls/LoadingBar.h>

namespace oc
{
LoadingBar::LoadingBar()
{
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(bar);
}

LoadingBar::~LoadingBar()
{
    stopTimer(startDelayTimer);
    stopTimer(creepTimer);
    stopTimer(hideTimer);
    // The desktop's animator is shared and outlives this bar, so its animation is cancelled here;
    // false leaves the bar where it is.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(&bar, false);
}

void LoadingBar::setProgressColour(juce::Colour c)
{
    bar.setColour(c);
    bar.repaint();
    repaint();
}

void LoadingBar::resized()
{
    bar.setBounds(0, 0, (int) ((float) getWidth() * fraction), getHeight());
}

void LoadingBar::setBar(float f)
{
    // Until the delay timer has set shown, the fraction is not even stored, so quick requests
    // leave no trace.
    if (!shown)
        return;
    fraction = f;
    const auto target = bar.getBounds().withWidth((int) ((float) getWidth() * f));
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation(&bar, true);
    animator.animateComponent(&bar, target, 1.0f, 250, true, 0.0, 1.0);
    // Restarting the timer gives the 250 ms animation time to finish before the next creep step.
    stopTimer(creepTimer);
    startWhileVisible(creepTimer, 250);
}

void LoadingBar::requestStarted()
{
    if (started == 0)
        startWhileVisible(startDelayTimer, 100);
    ++started;
    setBar((float) finished / (float) started);
}

void LoadingBar::requestFinished()
{
    // With 4 started, the first finish gives 0.25. A finish with nothing started also lands in
    // setComplete(), which sets both counts back to 0.
    ++finished;
    if (finished < started)
        setBar((float) finished / (float) started);
    else
        setComplete();
}

void LoadingBar::setComplete()
{
    stopTimer(startDelayTimer);
    stopTimer(creepTimer);
    setBar(1.0f);
    started = 0;
    finished = 0;
    startWhileVisible(hideTimer, 500);
}

void LoadingBar::completeBar()
{
    // Unlike setComplete(), this leaves the counts alone.
    setBar(1.0f);
    startWhileVisible(hideTimer, 500);
}

bool LoadingBar::isHiddenByItselfOrAParent() const
{
    for (auto* c = static_cast<const juce::Component*>(this); c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return true;
    return false;
}

void LoadingBar::startWhileVisible(int timerID, int milliseconds)
{
    if (!isHiddenByItselfOrAParent())
        startTimer(timerID, milliseconds);
    else if (timerID == hideTimer)
        becomeIdle(); // nobody sees the full bar, so there is nothing to wait for
}

void LoadingBar::becomeIdle()
{
    stopTimer(hideTimer);
    fraction = 0.0f;
    shown = false;
    bar.setBounds(bar.getBounds().withWidth(0));
}

void LoadingBar::followVisibility()
{
    if (isHiddenByItselfOrAParent())
    {
        stopTimer(startDelayTimer);
        stopTimer(creepTimer);
        juce::Desktop::getInstance().getAnimator().cancelAnimation(&bar, true);
        // A cycle that was over or about to hide ends at once; one with requests running keeps its
        // fraction and counts for later.
        if (isTimerRunning(hideTimer) || started == 0)
            becomeIdle();
        return;
    }
    // Shown again while requests still run: the cycle goes on where it stopped.
    if (started > 0)
    {
        startTimer(startDelayTimer, 100);
        if (shown)
            startTimer(creepTimer, 250);
    }
}

void LoadingBar::timerCallback(int timerID)
{
    switch (timerID)
    {
        case startDelayTimer:
            // A hide still pending from the previous cycle must not blank the bar of this one.
            stopTimer(hideTimer);
            if (!shown)
            {
                shown = true;
                setBar(0.02f);
            }
            break;

        case creepTimer:
        {
            const auto f = fraction;
            if (f >= 1.0f)
            {
                // Full: nothing left to creep towards, so the timer rests until the next change.
                stopTimer(creepTimer);
                break;
            }
            // Steps shrink as the bar fills: 3 to 5 percent below 0.25, then 0 to 2, then 0 or 1,
            // then half a percent. From 0.99 on the step is 0, so creeping alone never fills the
            // bar.
            float step = 0.0f;
            if (f >= 0.0f && f < 0.25f)
                step = (float) random.nextInt(juce::Range<int>(3, 6)) / 100.0f;
            else if (f >= 0.25f && (double) f < 0.65)
                step = (float) random.nextInt(3) / 100.0f;
            else if ((double) f >= 0.65 && (double) f < 0.9)
                step = (float) random.nextInt(2) / 100.0f;
            else if ((double) f >= 0.9 && (double) f < 0.99)
                step = 0.005f;
            setBar(f + step);
            break;
        }

        case hideTimer:
            // Hidden: nothing further to do until a new request starts the cycle again.
            becomeIdle();
            break;

        default:
            break;
    }
}

ProgressWheel::ProgressWheel()
{
    setInterceptsMouseClicks(false, false);
}

ProgressWheel::~ProgressWheel()
{
    stopTimer();
}

void ProgressWheel::paint(juce::Graphics& g)
{
    getLookAndFeel().drawSpinningWaitAnimation(g, juce::Colour(109, 110, 112), 0, 0, getWidth(), getHeight());
}

void ProgressWheel::visibilityChanged()
{
    followShowing();
}

void ProgressWheel::followShowing()
{
    // A wheel nobody can see does not need to wake the message thread every 75 ms.
    if (isShowing())
    {
        // Starting a running timer again would reset its countdown, so repeated notices leave it
        // be.
        if (!isTimerRunning())
            startTimer(75);
    }
    else
    {
        stopTimer();
    }
}

void ProgressWheel::timerCallback()
{
    // Checked on every tick as well, so the timer also ends if the wheel stopped showing without a
    // notice.
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    repaint();
}
} // namespace oc
