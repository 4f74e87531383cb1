/*
 * Runs the pages of the station chooser. A click on a station row goes through toggleStation to
 * the list view, while other rows let the base class prepare a node that comes back to
 * onOVListViewPrepareFinished. There the page's place in the stack decides whether the node
 * replaces its content or opens a further page. Every page shares the same personal radio, which
 * the rows also ask for their colour.
 */
#include <oc_juceui/library/FeedSelectionTree.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/TrackActionHeader.h>

namespace oc
{
namespace
{
// Gives null unless the data has kind 1 and really is a Radio. The raw pointer owns nothing, so
// the node's data must outlive its use.
Radio* radioOf(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr && data->getKind() == 1 ? dynamic_cast<Radio*>(data.get()) : nullptr;
}
} // namespace

FeedSelectionTree::FeedSelectionTree(CoreView& view, OVPersonalRadio::Ptr radio)
    : PopupTree(view), personalRadio(std::move(radio))
{
}

juce::TreeViewItem* FeedSelectionTree::createEntry(int index)
{
    return new PopupTreeItem<FeedSelectionTree, FeedSelectionListEntry>(*this, index);
}

void FeedSelectionTree::toggleStation(const IOVNode::Ptr& node)
{
    // The popup stays open, so several stations can be toggled in a row.
    if (auto* radio = radioOf(node); radio != nullptr && getListView() != nullptr && personalRadio != nullptr)
        getListView()->addOrRemoveFeed(radio, personalRadio);
}

void FeedSelectionTree::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    selectNodeFinished(requested, prepared);
    auto* stack = stackShowingThis();
    auto view = getListView();
    if (prepared == nullptr || stack == nullptr || view == nullptr)
        return;
    // A page above the first takes the new node in place, so walking through a lookup does not
    // deepen the stack. The title is read after setNode so that it names the new node.
    if (stack->indexOfContentComponent(this) > 0)
    {
        view->setNode(prepared);
        TrackActionHeader::setStackContentTitle(this, nameOf(view->getIOVNode()));
        stack->notifyFocusChanged();
        return;
    }
    auto shown = view->getIOVNode();
    // On the first page, a node with the data already shown is a refresh, not a step down, and
    // must not push a page.
    if (shown != nullptr && shown->getData() == prepared->getData())
    {
        view->setNode(prepared);
        return;
    }
    pushTreeShowing(new FeedSelectionTree(getCoreView(), personalRadio), prepared, nameOf(prepared));
}

FeedSelectionListEntry::FeedSelectionListEntry(FeedSelectionTree& tree, const OVListView::Entry& entry)
    : PopupListEntry(tree, entry), selectionTree(tree)
{
    for (auto* label : {&getNameLabel(), &getDescription1Label(), &getDescription2Label()})
        label->setBorderSize({0, 5, 0, 5});
}

bool FeedSelectionListEntry::isFeed() const
{
    auto* radio = radioOf(getEntry().getIOVNode());
    auto personalRadio = selectionTree.getPersonalRadio();
    return radio != nullptr && personalRadio != nullptr && personalRadio->containsFeed(radio);
}

void FeedSelectionListEntry::applyRowColours(const OVLookAndFeelBase& theme)
{
    // Asked of the personal radio on each call, not stored, so recolouring after a toggle picks up
    // the new state.
    const bool feed = isFeed();
    getNameLabel().setColour(juce::Label::textColourId, feed ? theme.getDialogSecondaryTextColour()
                                                             : theme.getDialogPrimaryTextColour());
    for (auto* label : {&getDescription1Label(), &getDescription2Label()})
        label->setColour(juce::Label::textColourId, theme.getDialogSecondaryTextColour());
}

void FeedSelectionListEntry::buttonClicked(juce::Button* button)
{
    // Only a click on the row itself toggles; other buttons inside a station row keep their base
    // behaviour.
    if (button == this && getKind() == 1)
        selectionTree.toggleStation(getEntry().getIOVNode());
    else
        PopupListEntry::buttonClicked(button);
}
} // namespace oc
