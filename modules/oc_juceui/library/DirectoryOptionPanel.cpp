#include <oc_juceui/library/DirectoryOptionPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/NavigationTreeItem.h>

#include <oc_basics/resources/Resources.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/sources/OVBrowseRadioStationsNavigation.h>
#include <oc_data/sources/OVBrowseStationListsNavigation.h>

namespace oc
{
namespace
{
/** Navigation kind and value of a browse leaf of either directory, or false. */
bool readNavigation(const IOVNodeData::Ptr& data, int& navigationKind, int& value)
{
    if (auto* radios = dynamic_cast<OVBrowseRadioStationsNavigation*>(data.get()))
    {
        navigationKind = radios->getNavigationKind();
        value = radios->getValue();
        return true;
    }
    if (auto* lists = dynamic_cast<OVBrowseStationListsNavigation*>(data.get()))
    {
        navigationKind = lists->getNavigationKind();
        value = lists->getValue();
        return true;
    }
    return false;
}

/** An entry of the option tree: sections, captions and options are 30 high; an option of the panel's kind
    gets the panel's row for its navigation kind. */
class DirectoryOptionItem : public NavigationTreeItem
{
public:
    DirectoryOptionItem(DirectoryOptionPanel& panel, int index)
        : NavigationTreeItem(panel, index), panel(panel)
    {
    }

    int getItemHeight() const override
    {
        const int kind = kindOfEntry();
        if (getParentItem() != nullptr && (kind == 3 || kind == 13 || kind == panel.getOptionKind()))
            return 30;
        return NavigationTreeItem::getItemHeight();
    }

    std::unique_ptr<juce::Component> createItemComponent() override
    {
        auto view = panel.getListView();
        if (view != nullptr && juce::isPositiveAndBelow(index, view->getEntryCount()) &&
            kindOfEntry() == panel.getOptionKind())
        {
            const auto& entry = view->getEntry(index);
            int navigationKind = -1, value = 0;
            if (readNavigation(entry.getIOVNode()->getData(), navigationKind, value))
                if (auto row = panel.createOptionRow(entry, navigationKind, value))
                    return row;
        }
        return NavigationTreeItem::createItemComponent();
    }

private:
    int kindOfEntry() const
    {
        auto view = panel.getListView();
        if (view == nullptr || !juce::isPositiveAndBelow(index, view->getEntryCount()))
            return -1;
        auto node = view->getEntry(index).getIOVNode();
        auto data = node != nullptr ? node->getData() : nullptr;
        return data != nullptr ? data->getKind() : -1;
    }

    DirectoryOptionPanel& panel;
};
} // namespace

DirectoryOptionPanel::DirectoryOptionPanel(CoreView& coreView, ILibrary::Ptr l, OVListView::Ptr optionView,
                                           ServerNodeLookup::Ptr lk, int kind)
    : NavigationTree(coreView), lookup(std::move(lk)), optionKind(kind)
{
    setLibrary(std::move(l));
    setListView(std::move(optionView));
}

void DirectoryOptionPanel::buildRows()
{
    rowsReady = true;
    refreshEntries();
}

void DirectoryOptionPanel::onOVListViewRefresh()
{
    // The list view announces its rows as soon as the tree listens, before the subclass exists.
    if (rowsReady)
        refreshEntries();
}

DirectoryOptionPanel::~DirectoryOptionPanel()
{
    deleteRootItem();
}

void DirectoryOptionPanel::addParamsListener(Listener* listener)
{
    if (listener != nullptr)
        paramsListeners.add(listener);
}

void DirectoryOptionPanel::removeParamsListener(Listener* listener)
{
    paramsListeners.remove(listener);
}

juce::TreeViewItem* DirectoryOptionPanel::createEntry(int index)
{
    return new DirectoryOptionItem(*this, index);
}

void DirectoryOptionPanel::lookupChanged()
{
    paramsListeners.call([](Listener& l) { l.onDirectoryParamsChanged(); });
    if (auto view = getListView())
        view->selectNode(OVNode::New(OVNodeData::Ptr(lookup.get())).get());
}

void DirectoryOptionPanel::onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared)
{
    selectNodeFinished(node, prepared);
}

void DirectoryOptionPanel::onOVListViewPrepareError(IOVNode::Ptr node, juce::String message)
{
    NavigationTree::onOVListViewPrepareError(node, message);
    // The list view's text is for the log; the user learns that the directory could not be reached. A box
    // still open says it already.
    if (errorBox != nullptr)
        return;
    auto box = std::make_unique<juce::AlertWindow>(Resources::Translate("Error"),
                                                   Resources::Translate("Can't connect to radio database"),
                                                   juce::MessageBoxIconType::WarningIcon, this);
    box->addButton("OK", 0, juce::KeyPress(juce::KeyPress::returnKey));
    errorBox = box.get();
    box->enterModalState(true, nullptr, true);
    box.release(); // deleted by the modal state when dismissed
}
} // namespace oc
