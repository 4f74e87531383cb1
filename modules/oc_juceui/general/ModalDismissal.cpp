/*
 * Searches component trees for a progress bar and ends the modal state of the modal components
 * that hold none.
 */
#include <oc_juceui/general/ModalDismissal.h>

namespace oc
{
bool ModalDismissal::isProgressWindow(juce::Component& component)
{
    if (dynamic_cast<juce::ProgressBar*>(&component) != nullptr)
        return true;
    for (auto* child : component.getChildren())
        if (isProgressWindow(*child))
            return true;
    return false;
}

int ModalDismissal::dismissForQuit()
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    const auto count = manager.getNumModalComponents();
    juce::Array<juce::Component::SafePointer<juce::Component>> dismiss;
    for (int i = count; --i >= 0;) // index 0 is the topmost
        if (auto* modal = manager.getModalComponent(i); modal != nullptr && !isProgressWindow(*modal))
            dismiss.add(modal);
    // Dismissing one component may delete another, so the list holds safe pointers and each is
    // tested again before use.
    for (auto& modal : dismiss)
        if (modal != nullptr)
            modal->exitModalState(0);
    return count;
}
} // namespace oc
