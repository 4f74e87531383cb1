/*
 * Ties a header to a sliding stack and handles how pages enter and leave it. The constructor
 * connects the two, derived panels push their first page, and clearStack() takes everything down
 * in a fixed order.
 */
#include <oc_juceui/library/PopupStackPanel.h>

namespace oc
{
PopupStackPanel::PopupStackPanel(kt::GuiCallQueue& queue, const juce::String& id)
    : guiQueue(queue), header(queue)
{
    setOpaque(false);
    header.setComponentID(id + "_Header");
    stack.setComponentID(id + "_Stack");
    stack.setSlideDuration(400, 0.0, 0.0);
    addAndMakeVisible(header);
    addAndMakeVisible(stack);
    header.setTargetStack(&stack);
}

PopupStackPanel::~PopupStackPanel()
{
    clearStack(false);
    // The stack is declared after the header and so is destroyed before it; without this the
    // header would keep a pointer to a dead stack.
    header.setTargetStack(nullptr);
}

void PopupStackPanel::closeCallOutAround(juce::Component& component)
{
    if (auto* box = component.findParentComponentOfClass<juce::CallOutBox>())
        box->exitModalState(0);
}

void PopupStackPanel::clearStack(bool animate)
{
    // Pages are told to close first, then queued calls run while the pages still exist, and only
    // then are they popped.
    stack.aboutToClearStack();
    guiQueue.flush();
    stack.pop(stack.getStackSize(), false, animate);
}

void PopupStackPanel::pushFirstTree(PopupTree* tree, ILibrary::Ptr library, OVListView::Ptr view,
                                    juce::String title)
{
    if (view == nullptr)
    {
        // The caller has given the tree away, so it has to be freed here when it cannot be pushed.
        delete tree;
        return;
    }
    tree->setLibrary(std::move(library));
    tree->setListView(view);
    tree->refreshEntries();
    pushFirstPage(tree, title.isNotEmpty() ? title : PopupTree::nameOf(view->getIOVNode()));
}

void PopupStackPanel::pushFirstPage(juce::Component* page, const juce::String& title)
{
    TrackActionHeader::setStackContentTitle(page, title);
    stack.push(page, true, true, false);
}
} // namespace oc
