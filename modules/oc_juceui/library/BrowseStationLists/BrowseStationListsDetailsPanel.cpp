/*
 * Lists the station lists found by a lookup, with a pager row, and starts one when its row is
 * played. Unlike a row for a single station, it offers no menu and activates its node directly
 * through the panel's list view.
 */
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsDetailsPanel.h>

namespace oc
{
// The base is initialised before the member lists, so lookup.get() is read before the pointer is
// moved away.
BrowseStationListsDetailsPanel::BrowseStationListsDetailsPanel(CoreView& coreView, ILibrary::Ptr library,
                                                               StationListsLookup::Ptr lookup)
    : DirectoryResultsPanel(coreView, std::move(library), lookup.get()), lists(std::move(lookup))
{
}

BrowseStationListsDetailsPanel::~BrowseStationListsDetailsPanel()
{
    deleteRootItem();
}

std::unique_ptr<juce::Component>
BrowseStationListsDetailsPanel::createResultRow(const OVListView::Entry& entry)
{
    return std::make_unique<BrowseStationListsDetailsEntry>(*this, entry);
}

std::unique_ptr<juce::Component> BrowseStationListsDetailsPanel::createPagerRow()
{
    return std::make_unique<BrowseStationListsPagerEntry>(*this);
}

BrowseStationListsDetailsEntry::BrowseStationListsDetailsEntry(BrowseStationListsDetailsPanel& panel,
                                                               const OVListView::Entry& entry)
    : DirectoryResultRow(panel, entry, false)
{
}

void BrowseStationListsDetailsEntry::startPlaying()
{
    auto view = getPanel().getListView();
    if (view == nullptr || getSource() == nullptr)
        return;
    getPanel().activationStarted();
    // The flags are play true, live false and split true, the same combination that "Record &
    // split" uses for a single station.
    view->setActive(getEntry().getIOVNode(), true, false, true);
}
} // namespace oc
