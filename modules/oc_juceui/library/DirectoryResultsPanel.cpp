#include <oc_juceui/library/DirectoryResultsPanel.h>

#include <oc_juceui/library/NavigationTreeItem.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
namespace
{
constexpr int kindPager = 16;

/** A result entry: 120 high for a row, 90 for the pager. */
class DirectoryResultItem : public NavigationTreeItem
{
public:
    DirectoryResultItem(DirectoryResultsPanel& p, int i, bool isPager)
        : NavigationTreeItem(p, i), panel(p), pager(isPager)
    {
    }

    int getItemHeight() const override
    {
        if (getParentItem() == nullptr)
            return 0;
        return pager ? 90 : 120;
    }

    bool canBeSelected() const override { return false; }

    std::unique_ptr<juce::Component> createItemComponent() override
    {
        auto view = panel.getListView();
        if (view == nullptr || !juce::isPositiveAndBelow(index, view->getEntryCount()))
            return nullptr;
        return pager ? panel.createPagerRow() : panel.createResultRow(view->getEntry(index));
    }

private:
    DirectoryResultsPanel& panel;
    const bool pager;
};
} // namespace

DirectoryResultsPanel::DirectoryResultsPanel(CoreView& coreView, ILibrary::Ptr l, ServerNodeLookup::Ptr lk)
    : NavigationTree(coreView), lookup(std::move(lk))
{
    setLibrary(std::move(l));
}

DirectoryResultsPanel::~DirectoryResultsPanel()
{
    deleteRootItem();
    finishActivations(openActivations);
}

void DirectoryResultsPanel::showResults(IOVNode::Ptr result)
{
    if (result == nullptr)
        return;
    if (auto view = getListView())
    {
        view->setNode(result);
        return;
    }
    auto view = ViewFactory::createListView(getLibrary().get(), getCoreView(), result, false);
    if (view == nullptr)
        return;
    setListView(view);
    rebuildRows();
}

void DirectoryResultsPanel::rebuildRows()
{
    // The new rows take the old ones' place before those go: the tree view then keeps its scroll position
    // and makes row components only where the user looks (deleting the root first would scroll it to the
    // top, and make the top rows, before the position could be restored).
    const auto position = getViewport()->getViewPosition();
    const std::unique_ptr<juce::TreeViewItem> old(getRootItem());
    auto view = getListView();
    const int count = view != nullptr ? view->getEntryCount() : 0;
    juce::TreeViewItem* root = nullptr;
    if (count > 0)
    {
        root = createEntry(0);
        for (int i = 0; i < count; ++i)
            root->addSubItem(createEntry(i));
    }
    setRootItem(root);
    getViewport()->setViewPosition(position);
}

ServerNodeLookup* DirectoryResultsPanel::getShownLookup() const
{
    auto view = getListView();
    auto node = view != nullptr ? view->getIOVNode() : nullptr;
    return node != nullptr ? dynamic_cast<ServerNodeLookup*>(node->getData().get()) : nullptr;
}

bool DirectoryResultsPanel::hasMoreResults() const
{
    auto* shown = getShownLookup();
    return shown != nullptr &&
           (juce::int64) shown->getStartIndex() + shown->getMaxResults() < (juce::int64) shown->getTotal();
}

void DirectoryResultsPanel::requestNextPage()
{
    // The step is read from the answer shown, not from the browser's lookup: a failed page moved that one
    // already, and asking again must ask for the same page.
    auto* shown = getShownLookup();
    if (shown == nullptr)
        return;
    lookup->setStartIndex((int) juce::jmin<juce::int64>(
        std::numeric_limits<int>::max() - 1, (juce::int64) shown->getStartIndex() + shown->getMaxResults()));
    paramsChanged();
}

juce::TreeViewItem* DirectoryResultsPanel::createEntry(int index)
{
    bool pager = false;
    if (auto view = getListView(); view != nullptr && juce::isPositiveAndBelow(index, view->getEntryCount()))
    {
        auto node = view->getEntry(index).getIOVNode();
        auto data = node != nullptr ? node->getData() : nullptr;
        pager = data != nullptr && data->getKind() == kindPager;
    }
    return new DirectoryResultItem(*this, index, pager);
}

void DirectoryResultsPanel::activationStarted()
{
    ++openActivations;
    if (auto* navigation = getCoreView().getCore().getNavigation())
        navigation->requestStarted();
}

void DirectoryResultsPanel::finishActivations(int count)
{
    count = juce::jmin(count, openActivations);
    openActivations -= count;
    if (auto* navigation = getCoreView().getCore().getNavigation())
        for (int i = 0; i < count; ++i)
            navigation->requestFinished();
}

void DirectoryResultsPanel::aboutToClose()
{
    NavigationTree::aboutToClose();
    finishActivations(openActivations);
}

void DirectoryResultsPanel::onOVListViewRefresh()
{
    rebuildRows();
}

void DirectoryResultsPanel::onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source)
{
    NavigationTree::onOVListViewTrackSourceActivated(node, source);
    finishActivations(1);
}
} // namespace oc
