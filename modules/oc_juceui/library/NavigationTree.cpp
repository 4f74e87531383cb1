/*
 * Builds flat rows from a list view, forwards its events to them and opens prepared nodes as new
 * pages. Each announced selection adds to a count in openRequests and signals a started request to
 * the navigation; the closing events take it down again through closeRequest. A successful
 * preparation then either updates this page or pushes a new one onto the surrounding stack.
 * Replacing the view, closing or destroying the tree closes the requests still open, so that
 * started and finished signals stay paired.
 */
#include <oc_juceui/library/NavigationTree.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/BrowseTree.h>
#include <oc_juceui/library/NavigationHeader.h>
#include <oc_juceui/library/NavigationTreeItem.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
namespace
{
// Gives -1 for a missing node or missing data, so callers can switch on the result without null
// checks.
int kindOf(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr ? data->getKind() : -1;
}
} // namespace

NavigationTree::NavigationTree(CoreView& view) : juce::TreeView(juce::String()), coreView(view)
{
    setRootItemVisible(false);
    setDefaultOpenness(true);
    setMultiSelectEnabled(false);
    setOpenCloseButtonsVisible(false);
}

NavigationTree::~NavigationTree()
{
    // A JUCE tree view does not own its root item, so the rows are deleted here, while the tree's
    // members still exist.
    deleteRootItem();
    if (listView != nullptr && registered)
        listView->removeListener(this);
    closeAllRequests();
}

void NavigationTree::setListView(OVListView::Ptr view)
{
    if (listView != nullptr)
    {
        // Unsubscribing comes before closing, so events raised by the old view's closing do not
        // reach this tree.
        listView->removeListener(this);
        listView->aboutToClose();
        registered = false;
    }
    // The old view's answers can no longer arrive, so its waiting requests are ended here.
    closeAllRequests();
    listView = std::move(view);
    if (listView != nullptr)
    {
        registered = true;
        listView->addListener(this);
    }
}

void NavigationTree::refreshEntries()
{
    deleteRootItem();
    const int count = listView != nullptr ? listView->getEntryCount() : 0;
    if (count <= 0)
        return;
    // The root is an invisible container that is also made by createEntry. A list of three entries
    // gives four items: the root with index 0 and its children with 0, 1 and 2. An empty list
    // leaves the tree without a root.
    auto* root = createEntry(0);
    for (int i = 0; i < count; ++i)
        root->addSubItem(createEntry(i));
    setRootItem(root);
}

juce::TreeViewItem* NavigationTree::createEntry(int index)
{
    return new NavigationTreeItem(*this, index);
}

void NavigationTree::addListener(Listener* listener)
{
    if (listener != nullptr)
        rows.add(listener);
}

void NavigationTree::removeListener(Listener* listener)
{
    rows.remove(listener);
}

bool NavigationTree::isPreparing(const IOVNode::Ptr& node) const
{
    // Lets a row created during a wait find out about it, although it missed the selection event.
    return node != nullptr && openRequests.count(node.get()) > 0;
}

void NavigationTree::aboutToClose()
{
    deleteRootItem();
    if (listView != nullptr)
    {
        listView->removeListener(this);
        listView->aboutToClose();
    }
    coreView.flush();
    registered = false;
    // The answers of what is still open will not reach this tree any more.
    closeAllRequests();
}

void NavigationTree::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        g.fillAll(theme->getBackgroundColor());
    else
        juce::TreeView::paint(g);
}

// Closes one request, not all those of the node. After two selections the count is 2: the first
// answer lowers it to 1 and isPreparing stays true, the second reaches 0 and removes the entry. A
// node without an open request returns early, so no finish is signalled without a start.
void NavigationTree::closeRequest(const IOVNode::Ptr& node)
{
    auto open = openRequests.find(node.get());
    if (open == openRequests.end())
        return;
    if (--open->second.second == 0)
        openRequests.erase(open);
    if (auto* navigation = coreView.getCore().getNavigation())
        navigation->requestFinished(node);
}

void NavigationTree::closeAllRequests()
{
    // Each pass lowers one count by one, so a node selected twice takes two passes and signals two
    // finishes.
    while (!openRequests.empty())
    {
        // A copy, because closeRequest may erase the map entry this pointer comes from and still
        // uses the node afterwards.
        auto node = openRequests.begin()->second.first;
        closeRequest(node);
    }
}

void NavigationTree::selectNodeFinished(const IOVNode::Ptr& node, const IOVNode::Ptr& prepared)
{
    rows.call([&](Listener& l) { l.onNavigationTreeSelectNodeFinished(node, prepared); });
    closeRequest(node);
}

//==================================================================================================
void NavigationTree::onOVListViewRefresh()
{
    refreshEntries();
}

void NavigationTree::onOVListViewUpdateRow(int row)
{
    if (listView == nullptr || !juce::isPositiveAndBelow(row, listView->getEntryCount()))
        return;
    const auto& entry = listView->getEntry(row);
    rows.call([&](Listener& l) { l.onNavigationTreeNodeChanged(entry); });
}

void NavigationTree::onOVListViewSelectNode(IOVNode::Ptr node)
{
    if (node != nullptr)
    {
        // A new entry starts with a null node and a count of 0. Storing the node keeps it alive,
        // so its address stays a valid key until the request closes.
        auto& open = openRequests[node.get()];
        open.first = node;
        ++open.second;
        if (auto* navigation = coreView.getCore().getNavigation())
            navigation->requestStarted(node);
    }
    rows.call([&](Listener& l) { l.onNavigationTreeSelectNode(node); });
}

StackComponent* NavigationTree::findStackShowingThis()
{
    auto* stack = findParentComponentOfClass<StackComponent>();
    // An answer that arrives while another page is on show must not push a page on top of that
    // one.
    if (stack == nullptr || stack->indexOfContentComponent(this) != stack->getStackFocusIndex())
        return nullptr;
    return stack;
}

// The choice depends on the node that was clicked, not on the prepared one. Kinds 17, 18 and 20
// open another tree of this type; the rest, including a missing node (-1), open a BrowseTree.
NavigationTree* NavigationTree::createPage(const IOVNode::Ptr& selected)
{
    switch (kindOf(selected))
    {
        case 17:
        case 18:
        case 20:
            return new NavigationTree(coreView);
        default:
            return new BrowseTree(coreView);
    }
}

void NavigationTree::onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared)
{
    // Comes before the early returns below, so the wait ends even if no page is opened.
    selectNodeFinished(node, prepared);
    if (prepared == nullptr || listView == nullptr)
        return;
    auto* stack = findStackShowingThis();
    if (stack == nullptr)
        return;
    auto shown = listView->getIOVNode();
    if (shown != nullptr && shown->getData() == prepared->getData())
    {
        // The page already shows this node: it takes the refreshed node in place.
        listView->setNode(prepared);
        return;
    }
    auto view = ViewFactory::createListView(library.get(), coreView, prepared, false);
    if (view == nullptr)
        return;
    auto* page = createPage(node);
    // The list view must be set before refreshEntries, which reads the rows from it.
    page->setLibrary(library);
    page->setListView(view);
    page->refreshEntries();
    NavigationHeader::setTitle(page, prepared->getData() != nullptr ? prepared->getData()->getName() : "");
    stack->push(page, true, true, true);
}

void NavigationTree::onOVListViewPrepareError(IOVNode::Ptr node, juce::String)
{
    // Rows see an error as a finish without a prepared node; the message is not used here.
    selectNodeFinished(node, nullptr);
}

void NavigationTree::onOVListViewTrackSourcePrepared(void*, IOVNode::Ptr node, OVTrackSource::Ptr,
                                                     TrackList::Ptr)
{
    selectNodeFinished(node, nullptr);
}

void NavigationTree::onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source)
{
    rows.call([&](Listener& l) { l.onNavigationTreeTrackSourceActivated(node, source); });
    // An activation raised no request of its own (Play, a double click, another panel): it closes only a
    // selection of the same node that is still waiting.
    closeRequest(node);
}

void NavigationTree::onOVListViewPrepareInterrupted(IOVNode::Ptr node)
{
    rows.call([&](Listener& l) { l.onNavigationTreePrepareInterrupted(node); });
    closeRequest(node);
}
} // namespace oc
