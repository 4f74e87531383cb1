/*
 * Turns the enter and exit events of a component and its nested children into one report per
 * change. The helper stores the newest state and event and posts an async update, and updateState
 * then compares that state with the one last reported.
 */
#include <kt_gui/mouse/MouseEnterGroup.h>

namespace kt
{
MouseEnterGroup::MouseEnterGroup(juce::Component& c) : component(c), helper(std::make_unique<Helper>(*this))
{
}

MouseEnterGroup::~MouseEnterGroup() = default;

void MouseEnterGroup::updateState()
{
    // After an exit and an enter in a row, pendingState is true again and equals isOver, so
    // neither hook is called.
    if (pendingState == isOver || lastEvent == nullptr)
        return;
    isOver = pendingState;
    if (isOver)
        onMouseEnterGroup(*lastEvent);
    else
        onMouseExitGroup(*lastEvent);
}

MouseEnterGroup::Helper::Helper(MouseEnterGroup& g) : group(g)
{
    group.component.addMouseListener(this, true);
}

MouseEnterGroup::Helper::~Helper()
{
    cancelPendingUpdate();
    group.component.removeMouseListener(this);
}

void MouseEnterGroup::Helper::seen(const juce::MouseEvent& e, bool over)
{
    group.pendingState = over;
    // Kept as a copy in the component's coordinates, because the update runs after this callback
    // has returned.
    group.lastEvent = std::make_unique<juce::MouseEvent>(e.getEventRelativeTo(&group.component));
    // JUCE sends the exit from a parent and the enter into its child together; deciding later lets the
    // pair cancel out.
    triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::mouseEnter(const juce::MouseEvent& e)
{
    seen(e, true);
}

void MouseEnterGroup::Helper::mouseExit(const juce::MouseEvent& e)
{
    seen(e, false);
}

void MouseEnterGroup::Helper::handleAsyncUpdate()
{
    group.updateState();
}
} // namespace kt
