/*
 * Relays button presses from a platform source to the registered listeners: start hands this
 * object to the source as its receiver, and without a source it reports false.
 */
#include <oc_juceui/controls/AppleRemoteHandler.h>

namespace oc
{
AppleRemoteHandler::AppleRemoteHandler() : AppleRemoteHandler(createPlatformSource())
{
}

AppleRemoteHandler::AppleRemoteHandler(std::unique_ptr<Source> s) : source(std::move(s))
{
}

AppleRemoteHandler::~AppleRemoteHandler()
{
    // The source is stopped while its receiver and the listener list still exist.
    stop();
}

void AppleRemoteHandler::addListener(Listener* l)
{
    if (l != nullptr)
        listeners.add(l);
}

void AppleRemoteHandler::removeListener(Listener* l)
{
    listeners.remove(l);
}

bool AppleRemoteHandler::start(bool inExclusiveMode)
{
    return source != nullptr && source->start(*this, inExclusiveMode);
}

void AppleRemoteHandler::stop()
{
    if (source != nullptr)
        source->stop();
}

bool AppleRemoteHandler::isActive() const
{
    return source != nullptr && source->isActive();
}

void AppleRemoteHandler::buttonPressed(ButtonType type, bool isDown)
{
    listeners.call([&](Listener& l) { l.buttonPressed(type, isDown); });
}
} // namespace oc
