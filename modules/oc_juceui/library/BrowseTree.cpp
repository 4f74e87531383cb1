/*
 * Replaces the tree's list with a node once it is prepared, and covers an empty list with a wheel
 * until the answer comes. Selecting a node goes on to the base class, and either a finish or an
 * error removes the wheel. Inside a stack, the answer is shown only while this tree is the focused
 * page.
 */
#include <oc_juceui/library/BrowseTree.h>

namespace oc
{
BrowseTree::BrowseTree(CoreView& view) : NavigationTree(view)
{
}

BrowseTree::~BrowseTree() = default;

void BrowseTree::onOVListViewSelectNode(IOVNode::Ptr node)
{
    auto view = getListView();
    if (view != nullptr && view->getEntryCount() <= 0)
    {
        // Made before the base class starts the selection, so that any answer finds the wheel
        // already there to remove.
        progressWheel = std::make_unique<ProgressWheel>();
        progressWheel->setSize(30, 30);
        addAndMakeVisible(*progressWheel);
        progressWheel->setCentreRelative(0.5f, 0.5f);
    }
    NavigationTree::onOVListViewSelectNode(node);
}

void BrowseTree::onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared)
{
    // Comes before the early returns, so an answer without a node also ends the wait.
    progressWheel.reset();
    selectNodeFinished(node, prepared);
    auto view = getListView();
    if (prepared == nullptr || view == nullptr)
        return;
    auto* stack = findParentComponentOfClass<StackComponent>();
    if (stack == nullptr)
    {
        view->setNode(prepared);
        return;
    }
    // An answer that arrives after the user has moved to another page must not change the title or
    // the focus there.
    if (stack->indexOfContentComponent(this) != stack->getStackFocusIndex())
        return;
    view->setNode(prepared);
    NavigationHeader::setTitle(this, prepared->getData() != nullptr ? prepared->getData()->getName() : "");
    stack->notifyFocusChanged();
}

void BrowseTree::onOVListViewPrepareError(IOVNode::Ptr node, juce::String message)
{
    progressWheel.reset();
    NavigationTree::onOVListViewPrepareError(node, message);
}
} // namespace oc
