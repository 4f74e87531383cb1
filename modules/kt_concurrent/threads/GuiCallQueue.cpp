#include <kt_concurrent/threads/GuiCallQueue.h>

namespace kt
{

GuiCallQueue::GuiCallQueue() : CallQueue("GuiCallQueue"), relay("GuiCallQueue")
{
    JUCE_ASSERT_MESSAGE_THREAD
    synchronize();
    // The relay keeps the default hooks; giving it this object would let the relay thread call through a
    // vtable that a derived class's constructor is still setting up.
    relay.start(nullptr);
}

GuiCallQueue::~GuiCallQueue()
{
    relay.stop(true);
    cancelPendingUpdate();
}

bool GuiCallQueue::close()
{
    relay.stop(true);
    return CallQueue::close();
}

void GuiCallQueue::flush()
{
    handleUpdateNowIfNeeded();
    while (synchronize())
    {
    }
}

void GuiCallQueue::signal()
{
    relay.queuef([this] { triggerAsyncUpdate(); });
}

void GuiCallQueue::reset()
{
}

void GuiCallQueue::handleAsyncUpdate()
{
    synchronize();
}

} // namespace kt
