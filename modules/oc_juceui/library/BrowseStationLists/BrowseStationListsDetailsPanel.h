#pragma once

#include <oc_juceui/library/DirectoryPagerRow.h>
#include <oc_juceui/library/DirectoryResultRow.h>
#include <oc_juceui/library/DirectoryResultsPanel.h>

#include <oc_data/lookups/StationListsLookup.h>

namespace oc
{
/** The station lists of the answer (or the user's own personal radios), each with Play, Favourite and
    Delete, and the pager row. [[ message_thread ]] */
class BrowseStationListsDetailsPanel : public DirectoryResultsPanel
{
public:
    BrowseStationListsDetailsPanel(CoreView& coreView, ILibrary::Ptr library, StationListsLookup::Ptr lookup);
    ~BrowseStationListsDetailsPanel() override;

    std::unique_ptr<juce::Component> createResultRow(const OVListView::Entry& entry) override;
    std::unique_ptr<juce::Component> createPagerRow() override;
    void paramsChanged() override { lists->paramsChanged(); }

private:
    StationListsLookup::Ptr lists;
};

/** A personal radio of the answer; Play records it split, without a menu. */
class BrowseStationListsDetailsEntry : public DirectoryResultRow
{
public:
    BrowseStationListsDetailsEntry(BrowseStationListsDetailsPanel& panel, const OVListView::Entry& entry);

protected:
    void startPlaying() override;
};

using BrowseStationListsPagerEntry = DirectoryPagerRow;
} // namespace oc
