#include <oc_core/audio/SleepTimerProvider.h>

#include <oc_core/audio/IAudioMixer.h>

namespace oc
{
SleepTimerProvider::SleepTimerProvider(IAudioMixer& m, int fade, Clock c)
    : fadeSeconds(juce::jmax(0, fade)), mixer(m), clock(c ? std::move(c) : Clock(&juce::Time::getCurrentTime))
{
}

SleepTimerProvider::~SleepTimerProvider()
{
    stopTimer();
}

void SleepTimerProvider::setSleepTimer(const juce::Time& start, int durationSeconds)
{
    if (isTimerRunning())
        stopTimer();
    startTime = start;
    duration = juce::jmax(0, durationSeconds);
    if (duration > 0)
    {
        fadeStartTime = start + juce::RelativeTime::seconds(juce::jmax(0, duration - fadeSeconds));
        startTimer(1000);
    }
    else
    {
        listeners.queue(&Listener::onSleepTimerChanged, 0.0f);
        // A timer cancelled during its fade must leave the volume as it was.
        mixer.setVolumeFadeFactor(1.0f);
    }
}

float SleepTimerProvider::remainingAt(const juce::Time& now) const
{
    if (duration < 1)
        return 0.0f;
    const auto end = startTime + juce::RelativeTime::seconds(duration);
    return (float) (end - now).inSeconds();
}

void SleepTimerProvider::addListener(Listener* listener, kt::CallQueue* queue)
{
    jassert(queue != nullptr);
    listeners.add(listener, *queue);
    listeners.queue1(listener, &Listener::onSleepTimerChanged, remainingAt(clock()));
}

void SleepTimerProvider::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void SleepTimerProvider::timerCallback()
{
    if (duration <= 0)
        return;
    const auto now = clock();
    const auto end = startTime + juce::RelativeTime::seconds(duration);
    if (now < end)
    {
        if (now > fadeStartTime && fadeSeconds > 0)
        {
            // Measured from the end, so that a timer shorter than the fade starts part-way down the ramp
            // and still reaches silence at its end instead of stopping loud.
            const double elapsed = fadeSeconds - (end - now).inSeconds();
            mixer.setVolumeFadeFactor((float) (1.0 - elapsed / fadeSeconds));
        }
        listeners.queue(&Listener::onSleepTimerChanged, remainingAt(now));
        return;
    }
    mixer.SetPlay(false);
    mixer.setVolumeFadeFactor(1.0f);
    stopTimer();
    duration = 0;
    listeners.queue(&Listener::onSleepTimerChanged, 0.0f);
}
} // namespace oc
