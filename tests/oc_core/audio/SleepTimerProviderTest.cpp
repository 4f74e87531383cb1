/*
 * Drives the sleep timer second by second with a hand-moved clock and checks what it sends to the
 * mixer and to its listeners. The fixture feeds the provider a clock held in a member, so a test
 * first moves that clock, then fires the timer callback itself. Mixer calls are recorded at once,
 * while listener values wait in a queue until they are taken. The cases cover the full fade, a
 * timer shorter than the fade, cancelling, and joining while a timer runs.
 */
#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/SleepTimerProvider.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

#include <gtest/gtest.h>

#include <vector>

using namespace oc;

namespace
{
/** Records what the sleep timer asks of the mixer. */
class RecordingMixer : public IAudioMixer
{
public:
    void SetPlay(bool play) override { plays.push_back(play); }
    void SetVolume(float, bool) override {}
    void setVolumeFadeFactor(float factor) override { factors.push_back(factor); }
    void SetCurrentSource(juce::ReferenceCountedObjectPtr<IAudioSource>, float, float) override {}
    void StopDevice() override {}
    juce::AudioDeviceManager* getDeviceManager() override { return nullptr; }
    juce::String dumpDeviceInfo() override { return {}; }
    void AddListener(IAudioMixerListener*, kt::CallQueue*) override {}
    void RemoveListener(IAudioMixerListener*) override {}

    std::vector<bool> plays;
    std::vector<float> factors;
};

class Remaining : public SleepTimerProvider::Listener
{
public:
    void onSleepTimerChanged(float seconds) override { values.push_back(seconds); }
    // Runs queued notifications until synchronize() returns false, then hands over the values and
    // leaves the list empty, so each call sees only what came since the last one.
    std::vector<float> take()
    {
        while (queue.synchronize())
        {
        }
        return std::exchange(values, {});
    }
    kt::ManualCallQueue queue{"sleep timer listener"};
    std::vector<float> values;
};

class SleepTimerTest : public ::testing::Test
{
protected:
    // The members are built in the order they are declared, so the mixer and clock must stay above
    // the timer. The 60 is the fade length in seconds.
    SleepTimerTest() : timer(new SleepTimerProvider(*mixer, 60, [this] { return now; }))
    {
        timer->addListener(&remaining, &remaining.queue);
    }
    // The listener is declared after the timer and so destroyed before it; it has to be
    // unregistered here, while both still exist.
    ~SleepTimerTest() override { timer->removeListener(&remaining); }

    void tick(int seconds = 1)
    {
        now = now + juce::RelativeTime::seconds(seconds);
        timer->timerCallback();
    }

    juce::Time now{juce::Time(2026, 11, 17, 22, 0)};
    juce::ReferenceCountedObjectPtr<RecordingMixer> mixer{new RecordingMixer()};
    SleepTimerProvider::Ptr timer;
    Remaining remaining;
};
} // namespace

TEST_F(SleepTimerTest, FadesOutOverTheLastMinuteAndPausesAtTheEnd)
{
    EXPECT_EQ(remaining.take(), std::vector<float>{0.0f}); // added without a timer
    timer->setSleepTimer(now, 120);
    EXPECT_TRUE(timer->isTimerRunning());

    tick();
    EXPECT_EQ(remaining.take(), std::vector<float>{119.0f});
    for (int s = 2; s <= 60; ++s)
        tick();
    // With exactly 60 seconds left the factor is still untouched; the first fade step comes at 59
    // left, as 59/60.
    EXPECT_TRUE(mixer->factors.empty()); // no fade before the last minute

    for (int s = 61; s < 120; ++s)
    {
        tick();
        ASSERT_FALSE(mixer->factors.empty());
        EXPECT_NEAR(mixer->factors.back(), (120.0f - (float) s) / 60.0f, 1e-4f) << s;
    }
    EXPECT_TRUE(mixer->plays.empty());
    const auto counted = remaining.take();
    // Ticks 2 to 119 give one value each, 118 in all, ending at 1 second left.
    EXPECT_EQ(counted.size(), 118u);
    EXPECT_EQ(counted.back(), 1.0f);

    tick();
    EXPECT_EQ(mixer->plays, std::vector<bool>{false});
    // The factor returns to full once playback is paused, so the fade does not outlast the timer.
    EXPECT_EQ(mixer->factors.back(), 1.0f);
    EXPECT_EQ(remaining.take(), std::vector<float>{0.0f});
    EXPECT_FALSE(timer->isTimerRunning());
    EXPECT_FALSE(timer->isRunning());
}

TEST_F(SleepTimerTest, ATimerShorterThanTheFadeStartsPartWayDownAndEndsSilent)
{
    timer->setSleepTimer(now, 30);
    tick();
    ASSERT_EQ(mixer->factors.size(), 1u);
    EXPECT_NEAR(mixer->factors[0], 29.0f / 60.0f, 1e-4f);
    for (int s = 2; s < 30; ++s)
        tick();
    EXPECT_NEAR(mixer->factors.back(), 1.0f / 60.0f, 1e-4f);
}

TEST_F(SleepTimerTest, CancellingRestoresTheFactorAndStopsTheTicks)
{
    remaining.take();
    for (int duration : {0, -5})
    {
        timer->setSleepTimer(now, 90);
        for (int s = 0; s < 40; ++s)
            tick();
        // 40 of 90 seconds have passed, so 50 are left and the factor is about 50/60: the cancel
        // happens in mid-fade.
        ASSERT_LT(mixer->factors.back(), 1.0f);
        timer->setSleepTimer(now, duration);
        EXPECT_EQ(mixer->factors.back(), 1.0f) << duration;
        EXPECT_FALSE(timer->isTimerRunning());
        EXPECT_EQ(remaining.take().back(), 0.0f);
        const auto calls = mixer->factors.size();
        tick();
        EXPECT_EQ(mixer->factors.size(), calls); // no tick acts any more
        EXPECT_TRUE(remaining.take().empty());
        EXPECT_TRUE(mixer->plays.empty());
    }
}

TEST_F(SleepTimerTest, AListenerAddedWhileATimerRunsHearsTheSecondsLeft)
{
    timer->setSleepTimer(now, 300);
    // One callback after a jump of 100 seconds: the time left follows the clock, not the number of
    // ticks.
    tick(100);
    Remaining late;
    timer->addListener(&late, &late.queue);
    EXPECT_EQ(late.take(), std::vector<float>{200.0f});
    timer->removeListener(&late);
}
