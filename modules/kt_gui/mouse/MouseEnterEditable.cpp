/*
 * Keeps at most one editable per container in edit mode, driven by mouse events. The helper
 * reports enter and exit to activity, which looks for the container among the component's
 * ancestors on each call and does nothing without one. The container switches the mode at once on
 * enter and by timer on exit.
 */
#include <kt_gui/mouse/MouseEnterEditable.h>

namespace kt
{
MouseEnterEditable::Container::~Container()
{
    stopTimer();
}

void MouseEnterEditable::Container::exitCurrentEditMode()
{
    stopTimer();
    if (auto* leaving = current)
    {
        // Cleared before the hook runs, so a hook that asks for the mode gets false and one that
        // ends it again does not recurse.
        current = nullptr;
        leaving->onMouseEnterEditMode(false);
    }
}

void MouseEnterEditable::Container::mouseEnterEditableActivity(MouseEnterEditable* editable, bool entered)
{
    if (!entered)
    {
        // The delay bridges the exit and enter sent when the pointer crosses into a nested child:
        // the enter stops the timer and finds the same editable still current.
        startTimer(500);
        return;
    }
    stopTimer();
    if (current == editable)
        return;
    if (current != nullptr)
        exitCurrentEditMode();
    current = editable;
    editable->onMouseEnterEditMode(true);
}

MouseEnterEditable::MouseEnterEditable(juce::Component& c)
    : component(c), helper(std::make_unique<Helper>(*this))
{
    // The true also brings in the events of nested children.
    component.addMouseListener(helper.get(), true);
}

MouseEnterEditable::~MouseEnterEditable()
{
    // The edit mode ends without its hook: the object that would handle it is already gone, and a call
    // of the hook from here would reach no override.
    if (auto* container = findContainer())
        if (container->current == this)
        {
            container->current = nullptr;
            container->stopTimer();
        }
    component.removeMouseListener(helper.get());
}

MouseEnterEditable::Container* MouseEnterEditable::findContainer() const
{
    for (auto* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* container = dynamic_cast<Container*>(parent))
            return container;
    return nullptr;
}

void MouseEnterEditable::activity(bool entered)
{
    if (auto* container = findContainer())
        container->mouseEnterEditableActivity(this, entered);
}

bool MouseEnterEditable::isInMouseEnterEditMode() const
{
    auto* container = findContainer();
    return container != nullptr && container->getCurrentEditable() == this;
}

void MouseEnterEditable::exitMouseEnterEditMode()
{
    if (auto* container = findContainer())
        if (container->getCurrentEditable() == this)
            container->exitCurrentEditMode();
}
} // namespace kt
