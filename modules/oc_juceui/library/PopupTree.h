#pragma once

#include <oc_juceui/library/NavigationTree.h>
#include <oc_juceui/library/NavigationTreeItem.h>

namespace oc
{
/** A navigation tree shown on the stack of a call-out popup: the box draws the background, and the tree
    can push pages above itself and close the popup. [[ message_thread ]] */
class PopupTree : public NavigationTree
{
public:
    using NavigationTree::NavigationTree;

    void paint(juce::Graphics&) override {}

    /** The title this page carries for the popup's header. */
    juce::String getContentTitle();
    /** Pushes a page above this one, owned, focused and sliding in, with the given title. */
    void pushPage(juce::Component* page, const juce::String& title);
    /** Dismisses the call-out box around the tree. */
    void closePopup();
    /** Makes the tree show the node through a new list view of its library. False without a view. */
    bool showNode(const IOVNode::Ptr& node);
    /** Pushes a new tree of the same library showing the node, as a page above this one. */
    void pushTreeShowing(PopupTree* page, const IOVNode::Ptr& node, const juce::String& title);

    /** The node's payload kind, -1 without one. */
    static int kindOf(const IOVNode::Ptr& node);
    /** The node's payload name, empty without one. */
    static juce::String nameOf(const IOVNode::Ptr& node);

    /** The sum of the rows' heights: the tree's height without a scroll bar. */
    int getRowsHeight();
    /** The stack holding this tree, when the tree is its focused page; else null. */
    StackComponent* stackShowingThis() { return findStackShowingThis(); }
};

/** The item of a popup tree: the row component is the popup's own kind of row, and a section row may
    take a height of its own (a negative one keeps the navigation height). */
template <class Tree, class Row, int sectionHeight = -1>
class PopupTreeItem : public NavigationTreeItem
{
public:
    PopupTreeItem(Tree& t, int i) : NavigationTreeItem(t, i), owner(t) {}

    int getItemHeight() const override
    {
        if (sectionHeight >= 0 && getParentItem() != nullptr && PopupTree::kindOf(nodeOfRow()) == 3)
            return sectionHeight;
        return NavigationTreeItem::getItemHeight();
    }

    std::unique_ptr<juce::Component> createItemComponent() override
    {
        auto view = owner.getListView();
        if (view == nullptr || !juce::isPositiveAndBelow(index, view->getEntryCount()))
            return nullptr;
        const auto& entry = view->getEntry(index);
        auto row = std::make_unique<Row>(owner, entry);
        row->update(entry);
        return row;
    }

private:
    IOVNode::Ptr nodeOfRow() const
    {
        auto view = owner.getListView();
        if (view == nullptr || !juce::isPositiveAndBelow(index, view->getEntryCount()))
            return nullptr;
        return view->getEntry(index).getIOVNode();
    }

    Tree& owner;
};
} // namespace oc
