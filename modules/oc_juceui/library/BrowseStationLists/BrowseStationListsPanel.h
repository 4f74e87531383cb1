#pragma once

#include <oc_juceui/library/BrowseStationLists/BrowseStationListsDetailsPanel.h>
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsNavigationPanel.h>
#include <oc_juceui/library/DirectoryBrowserPanel.h>

namespace oc
{
/** The content panel of the main-menu entry "Personal Radios": the published station lists and the user's
    own personal radios, searched and paged, each played, made a favourite or deleted, and a new personal
    radio started. It opens on the user's own. [[ message_thread ]] */
class BrowseStationListsPanel : public DirectoryBrowserPanel
{
public:
    BrowseStationListsPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr optionView);

    StationListsLookup::Ptr getLookup() const { return lookup; }
    BrowseStationListsNavigationPanel& getNavigationPanel();
    BrowseStationListsDetailsPanel& getDetailsPanel();

private:
    StationListsLookup::Ptr lookup;
};
} // namespace oc
