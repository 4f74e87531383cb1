/*
 * Turns the library's answer to one create request into a message box. Each watcher is a heap
 * object that no one else holds: it registers with the library, ignores announcements that do not
 * match, and on the first match shows its message and queues its own deletion. Callers start it
 * before they send the request.
 */
#include <oc_juceui/library/CreationConfirmation.h>

#include <oc_basics/resources/Resources.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
void CreationConfirmation::watch(ILibrary::Ptr library, kt::GuiCallQueue& queue, int kind,
                                 const juce::String& name, const juce::String& failedOperation,
                                 Texts confirmation)
{
    // Without a library no answer could come, and the object would never be deleted.
    if (library != nullptr)
        new CreationConfirmation(std::move(library), queue, kind, name, failedOperation,
                                 std::move(confirmation));
}

CreationConfirmation::CreationConfirmation(ILibrary::Ptr l, kt::GuiCallQueue& q, int k, juce::String n,
                                           juce::String operation, Texts texts)
    : library(std::move(l)),
      queue(q),
      kind(k),
      name(std::move(n)),
      failedOperation(std::move(operation)),
      confirmation(std::move(texts))
{
    // The queue given here is also the one that later carries the deletion, which puts that behind
    // calls already waiting.
    library->addListener(this, queue);
}

void CreationConfirmation::onLibraryDataAdded(IOVNode::Ptr, IOVNodeData::Ptr data)
{
    // Other items may be announced meanwhile, so both kind and name must match; anything else
    // leaves the watcher waiting.
    if (data != nullptr && data->getKind() == kind && data->getName() == name)
        finish(juce::MessageBoxIconType::InfoIcon, confirmation.title, confirmation.message);
}

void CreationConfirmation::onLibraryRequestFailed(juce::String operation, juce::String message)
{
    // A failure carries no item name, so it is matched by operation alone.
    if (operation == failedOperation)
        finish(juce::MessageBoxIconType::WarningIcon, Resources::Translate("Error"), message);
}

void CreationConfirmation::finish(juce::MessageBoxIconType icon, const juce::String& title,
                                  const juce::String& message)
{
    // Calls queued before the listener was removed can still arrive. The flag keeps them from
    // showing a second box or queuing a second deletion.
    if (done)
        return;
    done = true;
    library->removeListener(this);
    juce::AlertWindow::showAsync(
        juce::MessageBoxOptions().withIconType(icon).withTitle(title).withMessage(message).withButton(
            Resources::Translate("OK")),
        nullptr);
    // Behind whatever the library queued for this listener before it left.
    queue.queuef([this] { delete this; });
}
} // namespace oc
