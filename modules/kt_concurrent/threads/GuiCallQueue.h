#pragma once

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <juce_events/juce_events.h>

namespace kt
{

/** The call queue drained on the JUCE message thread: every event meant for the user interface travels
    through one.

    A push from any thread (the audio callback too) only wakes a small relay thread, which posts the
    asynchronous update; posting a message may lock and allocate, which the pushing thread must not.
    Must be created on the message thread, which thereby becomes its associated thread: callf from the
    message thread runs at once.
*/
class GuiCallQueue : public CallQueue, private juce::AsyncUpdater
{
public:
    /** [[ message_thread ]] */
    GuiCallQueue();
    ~GuiCallQueue() override;

    /** [[ message_thread ]] Runs every pending item; true if one ran. */
    bool synchronize() { return CallQueue::synchronize(); }

    /** [[ message_thread ]] Stops the relay thread, then marks the queue closed and drains it. */
    bool close();

    /** [[ message_thread ]] Runs everything still pending, now. Listeners call it after removing themselves
        so that no event queued for them runs after they are gone. */
    void flush();

protected:
    void signal() override;
    void reset() override;

private:
    void handleAsyncUpdate() override;

    ThreadWithCallQueue relay;
};

} // namespace kt
