/*
 * Keeps the pages of a navigation stack in an array of weak references, bottom page first, and
 * shows the one at focusIndex. Pushes and pops change the array, let a virtual handler add or
 * remove the child component, and then tell the listeners. Focus changes go through
 * setStackFocusIndex, which checks and stores the index before it calls the focus handler and the
 * listeners. Subclasses change how pages come and go by overriding the handlers. A Controller
 * listens to one stack at a time and takes itself off the list when it is retargeted or destroyed.
 */
#include <oc_juceui/controls/stackcomponent/StackComponent.h>

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>

namespace oc
{
const juce::Identifier StackComponentHelpers::deletionFlagId("StackComponent_Delete");

StackComponent::~StackComponent()
{
    // The base's removal, not a subclass's: flagged pages go at once, nothing animates.
    const auto n = contentStack.size();
    // Runs from the top down, so a removal never shifts an index still to be visited.
    for (int i = n; --i >= 0;)
    {
        auto* page = contentStack.getReference(i).get();
        contentStack.remove(i);
        removeAndDeleteIfFlagged(page);
    }
    if (n > 0)
        stackChanged();
}

void StackComponent::push(juce::Component* content, bool deleteOnPop, bool setFocus, bool animate)
{
    if (content == nullptr)
        return;
    const auto index = contentStack.size();
    contentStack.add(content);
    if (deleteOnPop)
        content->getProperties().set(StackComponentHelpers::deletionFlagId, true);
    // By now the page is in the array and carries its flag, since a handler may lay out every page
    // in the array.
    handleContentComponentAdded(content, index, animate);
    stackChanged();
    // The first page of a new stack gets index 0, which focusIndex already holds:
    // setStackFocusIndex returns early, the page shows through the handler above and listeners
    // hear only of the content change.
    if (setFocus)
        setStackFocusIndex(contentStack.size() - 1, animate);
}

void StackComponent::pushAfterExisting(juce::Component* existing, juce::Component* content, bool deleteOnPop,
                                       bool animate, bool setFocus)
{
    // If existing is not on the stack, nothing is popped and the content simply goes on top. With
    // existing at 1 and the focus at 2, page 2 is popped and the new page takes index 2, so the
    // focus index does not change.
    popComponentsAbove(existing, false, animate);
    push(content, deleteOnPop, setFocus, animate);
}

void StackComponent::pop(int count, bool changeFocus, bool animate)
{
    // With three pages, the focus at 2 and a count of 1, n is 1 and the focus moves to 1. Popping
    // all three gives -1, which setStackFocusIndex refuses.
    const auto n = juce::jlimit(0, contentStack.size(), count);
    const auto newFocus = contentStack.size() - 1 - n;
    const auto moveFocus = n > 0 && newFocus != focusIndex && changeFocus;

    // Moving the focus first leaves the old page in the array, so the focus handler can still find
    // it by oldIndex and animate it.
    if (moveFocus && popAutoFocusOrder == focusBeforeRemoval)
        setStackFocusIndex(newFocus, animate);

    for (int i = 0; i < n; ++i)
    {
        const auto index = contentStack.size() - 1;
        auto* page = contentStack.getReference(index).get();
        // The page leaves the array before the handler runs, so a relayout there no longer reaches
        // it. The pointer is null if the page was deleted elsewhere.
        contentStack.remove(index);
        handleContentComponentRemoved(page, index, animate);
    }
    if (n > 0)
        stackChanged();

    if (moveFocus && popAutoFocusOrder == focusAfterRemoval)
        setStackFocusIndex(newFocus, animate);
}

void StackComponent::popComponentsAbove(juce::Component* content, bool changeFocus, bool animate)
{
    const auto index = indexOfContentComponent(content);
    if (index >= 0)
        pop(contentStack.size() - 1 - index, changeFocus, animate);
}

void StackComponent::popComponentsAboveIndex(int index, bool changeFocus, bool animate)
{
    if (index >= 0)
        pop(contentStack.size() - 1 - index, changeFocus, animate);
}

void StackComponent::clearStack(bool animate)
{
    pop(contentStack.size(), false, animate);
}

void StackComponent::aboutToClearStack()
{
    for (int i = 0; i < contentStack.size(); ++i)
        aboutToCloseComponent(contentStack.getReference(i).get());
}

void StackComponent::aboutToCloseComponent(juce::Component* content)
{
    // A cast across to an unrelated base, which works because juce::Component is polymorphic; a
    // null page gives null and is skipped.
    if (auto* listening = dynamic_cast<IListeningComponent*>(content))
        listening->aboutToClose();
}

juce::Component* StackComponent::getContentComponentAtIndex(int index) const
{
    if (!juce::isPositiveAndBelow(index, contentStack.size()))
        return nullptr;
    return contentStack.getReference(index).get();
}

int StackComponent::indexOfContentComponent(juce::Component* content) const
{
    if (content == nullptr)
        return -1;
    for (int i = 0; i < contentStack.size(); ++i)
        if (contentStack.getReference(i).get() == content)
            return i;
    return -1;
}

void StackComponent::setStackFocusIndex(int index, bool animate)
{
    if (index == focusIndex || !juce::isPositiveAndBelow(index, contentStack.size()))
        return;
    const auto oldIndex = focusIndex;
    // Stored before the handler runs, because refreshLayout shows the page at focusIndex.
    focusIndex = index;
    handleStackFocusChange(getContentComponentAtIndex(index), index, oldIndex, animate);
    stackFocusChanged();
}

void StackComponent::setStackFocusRelative(int delta, bool animate)
{
    const auto index = focusIndex + delta;
    if (juce::isPositiveAndBelow(index, contentStack.size()))
        setStackFocusIndex(index, animate);
}

void StackComponent::setStackFocusContent(juce::Component* content, bool animate)
{
    // Content that is not on the stack gives -1, which changes nothing.
    setStackFocusIndex(indexOfContentComponent(content), animate);
}

void StackComponent::setStackFocusToTop(bool animate)
{
    setStackFocusIndex(contentStack.size() - 1, animate);
}

bool StackComponent::shouldContentComponentBeDeleted(juce::Component* content)
{
    // A page without the property yields a void var, which converts to false.
    return content != nullptr && (bool) content->getProperties()[StackComponentHelpers::deletionFlagId];
}

void StackComponent::addListener(Listener* l)
{
    if (l != nullptr)
        listeners.add(l);
}

void StackComponent::removeListener(Listener* l)
{
    listeners.remove(l);
}

StackComponent* StackComponent::findForContent(juce::Component* content)
{
    return content == nullptr ? nullptr : content->findParentComponentOfClass<StackComponent>();
}

void StackComponent::resized()
{
    refreshLayout();
}

void StackComponent::refreshLayout()
{
    for (int i = 0; i < contentStack.size(); ++i)
        if (auto* page = contentStack.getReference(i).get())
        {
            page->setBounds(getLocalBounds());
            page->setVisible(i == focusIndex);
        }
}

void StackComponent::handleContentComponentAdded(juce::Component* content, int, bool)
{
    addAndMakeVisible(content);
    refreshLayout();
}

void StackComponent::handleContentComponentRemoved(juce::Component* content, int, bool)
{
    removeAndDeleteIfFlagged(content);
}

void StackComponent::removeAndDeleteIfFlagged(juce::Component* content)
{
    if (content == nullptr)
        return;
    removeChildComponent(content);
    if (shouldContentComponentBeDeleted(content))
        delete content;
}

void StackComponent::handleStackFocusChange(juce::Component*, int, int, bool)
{
    refreshLayout();
}

void StackComponent::stackChanged()
{
    listeners.call([this](Listener& l) { l.stackComponentContentChanged(this); });
}

void StackComponent::stackFocusChanged()
{
    listeners.call([this](Listener& l) { l.stackComponentFocusChanged(this); });
}

StackComponent::Controller::~Controller()
{
    // The listener list holds plain pointers, so the controller must leave it here; the safe
    // pointer is null if the stack went first.
    if (auto* stack = targetStack.getComponent())
        stack->removeListener(this);
}

void StackComponent::Controller::setTargetStack(StackComponent* stack)
{
    if (stack == targetStack.getComponent())
        return;
    if (auto* old = targetStack.getComponent())
        old->removeListener(this);
    targetStack = stack;
    // Null only detaches the controller: neither callback runs.
    if (stack == nullptr)
        return;
    stack->addListener(this);
    stackComponentContentChanged(stack);
    stackComponentFocusChanged(stack);
}

void StackComponent::Controller::refreshFocus()
{
    if (auto* stack = targetStack.getComponent())
        stackComponentFocusChanged(stack);
}
} // namespace oc
