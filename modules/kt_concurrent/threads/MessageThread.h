#pragma once

#include <kt_concurrent/threads/GuiCallQueue.h>
#include <kt_core/containers/LeakChecked.h>

#include <juce_events/juce_events.h>

namespace kt
{

/** A process-wide GUI call queue, created on first use and deleted at JUCE shut-down. (The application's
    own user-interface queue is the core view.) */
class MessageThread : public GuiCallQueue, private juce::DeletedAtShutdown, private LeakChecked<MessageThread>
{
public:
    /** [[ any_thread ]] Created by the first call, which should come from the message thread. */
    static MessageThread& getInstance();

    ~MessageThread() override;

private:
    MessageThread() = default;
};

} // namespace kt
