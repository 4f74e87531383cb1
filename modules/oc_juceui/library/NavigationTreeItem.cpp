/*
 * Supplies the height and the row component for one tree entry. The item keeps only the tree and
 * an index and reads the entry from the tree's current list view on each call, so it holds no
 * entry that could become outdated.
 */
#include <oc_juceui/library/NavigationTreeItem.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/NavigationListEntry.h>
#include <oc_juceui/library/NavigationTree.h>

#include <oc_data/lookups/ServerLookup.h>

namespace oc
{
NavigationTreeItem::NavigationTreeItem(NavigationTree& t, int i) : tree(t), index(i)
{
}

int NavigationTreeItem::getItemHeight() const
{
    // The hidden root only holds the rows; the tree view still lays out its height above them.
    if (getParentItem() == nullptr)
        return 0;
    auto view = tree.getListView();
    // The index may lie past the end once the list has shrunk; such a row gets the default height
    // until the tree is rebuilt.
    if (view == nullptr || !juce::isPositiveAndBelow(index, view->getEntryCount()))
        return 30;
    auto node = view->getEntry(index).getIOVNode();
    auto data = node != nullptr ? node->getData() : nullptr;
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&tree.getLookAndFeel());
    switch (data != nullptr ? data->getKind() : -1)
    {
        case 1:
        case 4:
            return theme != nullptr ? theme->getThreeLinesNavigationEntryHeight() : 75;
        // A lookup with a subtext gets 50, and one with an empty subtext, or data of another type,
        // gets 30.
        case 2:
            if (auto* lookup = dynamic_cast<ServerLookup*>(data.get());
                lookup != nullptr && lookup->getSubtext().isNotEmpty())
                return 50;
            return 30;
        case 3:
            return 22;
        case 5:
            return 50;
        case 13:
            return theme != nullptr ? theme->getCaptionNavigationEntryHeight() : 30;
        default:
            return 30;
    }
}

std::unique_ptr<juce::Component> NavigationTreeItem::createItemComponent()
{
    auto view = tree.getListView();
    // A null component means that the tree view shows no custom component for this item.
    if (view == nullptr || !juce::isPositiveAndBelow(index, view->getEntryCount()))
        return nullptr;
    const auto& entry = view->getEntry(index);
    auto row = std::make_unique<NavigationListEntry>(tree, entry);
    row->update(entry);
    return row;
}
} // namespace oc
