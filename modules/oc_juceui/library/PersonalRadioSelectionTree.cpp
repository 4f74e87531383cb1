/*
 * Turns clicks in the personal-radio chooser into actions. A row looks at its node's kind: 4 adds
 * the radio and closes the popup, 25 pushes the creation page, and other clicks fall to the base
 * row. The rows hold a reference to the tree, which does the work through its list view.
 */
#include <oc_juceui/library/PersonalRadioSelectionTree.h>

#include <oc_juceui/library/CreatePersonalRadioPanel.h>

namespace oc
{
PersonalRadioSelectionTree::PersonalRadioSelectionTree(CoreView& view, Radio::Ptr r)
    : PopupTree(view), radio(std::move(r))
{
}

juce::TreeViewItem* PersonalRadioSelectionTree::createEntry(int index)
{
    return new PopupTreeItem<PersonalRadioSelectionTree, PersonalRadioSelectionListEntry>(*this, index);
}

void PersonalRadioSelectionTree::addRadioToPersonalRadio(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    if (auto* personalRadio = dynamic_cast<OVPersonalRadio*>(data.get());
        personalRadio != nullptr && radio != nullptr && getListView() != nullptr)
        getListView()->addFeedIfNeeded(radio, personalRadio);
    // Runs even when the node held no personal radio, so a click on such a row always dismisses
    // the popup.
    closePopup();
}

void PersonalRadioSelectionTree::showAddToPersonalRadio()
{
    pushPage(new CreatePersonalRadioPanel(getCoreView(), getLibrary(), getListView(), true, radio),
             getContentTitle());
}

void PersonalRadioSelectionTree::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    selectNodeFinished(requested, prepared);
    auto* stack = stackShowingThis();
    // The stack is null unless this tree is the focused page, so a late answer does not replace
    // the node of a covered page. After the node changes, the stack is told so that its followers
    // can catch up.
    if (prepared == nullptr || stack == nullptr || getListView() == nullptr)
        return;
    getListView()->setNode(prepared);
    stack->notifyFocusChanged();
}

void PersonalRadioSelectionListEntry::buttonClicked(juce::Button* button)
{
    if (button == this && getKind() == 4)
        selectionTree.addRadioToPersonalRadio(getEntry().getIOVNode());
    else if (button == this && getKind() == 25)
        selectionTree.showAddToPersonalRadio();
    else
        PopupListEntry::buttonClicked(button);
}
} // namespace oc
