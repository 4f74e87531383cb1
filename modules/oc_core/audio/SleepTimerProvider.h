#pragma once

#include <kt_concurrent/listeners/Listeners.h>

#include <juce_events/juce_events.h>

#include <functional>

namespace oc
{
class IAudioMixer;

/** Stops playback at a chosen time, fading the output out over the last fadeSeconds before it. Acts on the
    mixer only through its fade factor and play state. [[ message_thread ]] for everything: its timer fires
    once per second on the message thread.
*/
class SleepTimerProvider : public juce::ReferenceCountedObject, public juce::Timer
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SleepTimerProvider>;
    using Clock = std::function<juce::Time()>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Seconds left; 0 when no timer runs. */
        virtual void onSleepTimerChanged(float remainingSeconds) = 0;
    };

    /** clock gives the current time; empty means the system clock (tests pass their own). */
    SleepTimerProvider(IAudioMixer& mixer, int fadeSeconds, Clock clock = {});
    ~SleepTimerProvider() override;

    /** Arms the timer to end durationSeconds after start; a duration of 0 or less cancels it and gives the
        mixer back its full volume. */
    void setSleepTimer(const juce::Time& start, int durationSeconds);

    /** The listener at once receives the seconds left (0 without a timer). */
    void addListener(Listener* listener, kt::CallQueue* queue);
    void removeListener(Listener* listener);

    /** The once-per-second tick; tests call it directly with their clock. */
    void timerCallback() override;

    bool isRunning() const { return duration > 0; }

private:
    float remainingAt(const juce::Time& now) const;

    const int fadeSeconds;
    IAudioMixer& mixer;
    const Clock clock;
    int duration = 0;
    juce::Time startTime, fadeStartTime;
    kt::Listeners<Listener> listeners;
};
} // namespace oc
