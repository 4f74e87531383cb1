#pragma once

#include <oc_data/sources/OVTrackSource.h>

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kt
{
class CallQueue;
}

namespace oc
{
/** Decides in the background whether the active track source is captured, runs one capture object per radio
    of it, and publishes one streaming state for the user interface's status badge. */
class IStreamManager : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IStreamManager>;

    enum State : std::int32_t
    {
        eNoWifi = 0,
        eStorageLow = 1,
        eRecordingDisabled = 2,
        eStreamingPaused = 3,
        eStreamingActive = 4,
        eStreamBuffering = 5,
        eUndecided = 6
    };

    class Listener
    {
    public:
        virtual void onStreamManagerStreamingStateChanged(OVTrackSource::Ptr source, State state) {}
        virtual void onStreamManagerTrackSourceActivatedWithState(OVTrackSource::Ptr source, State state) {}
        /** A capture object's message, passed on unchanged (only while monitoring). */
        virtual void onStreamManagerMessage(juce::String url, juce::String text) {}

    protected:
        ~Listener() = default;
    };

    ~IStreamManager() override = default;

    /** [[ any_thread ]] The listener at once receives the active source and the current state. */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;
    /** Starts the worker and registers with the library, settings, tracker, reachability and mixer;
        monitor: capture objects' messages are passed on. [[ message_thread ]] */
    virtual void start(bool monitor) = 0;
    /** Unregisters, ends every capture and stops the worker; waits for it. [[ message_thread ]] */
    virtual void stop() = 0;
    /** Title and description keys, translated, for states 0 to 2; other states leave both unchanged.
        [[ any_thread ]] */
    virtual void getInfoForState(State state, juce::String& title, juce::String& description) = 0;
};
} // namespace oc
