#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class NavigationTree;

/** One entry of a navigation tree's list view: its height by node kind and its row component.
    [[ message_thread ]] */
class NavigationTreeItem : public juce::TreeViewItem
{
public:
    NavigationTreeItem(NavigationTree& tree, int index);

    NavigationTree& getOwner() const { return tree; }
    int getIndexInParentList() const { return index; }
    juce::String getUniqueName() const override { return juce::String(index); }
    bool canBeSelected() const override { return true; }
    /** Only the hidden root holds items: the tree is flat. */
    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    int getItemHeight() const override;
    std::unique_ptr<juce::Component> createItemComponent() override;

protected:
    NavigationTree& tree;
    const int index;
};
} // namespace oc
