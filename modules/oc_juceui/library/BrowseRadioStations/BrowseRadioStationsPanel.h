#pragma once

#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsDetailsPanel.h>
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsNavigationPanel.h>
#include <oc_juceui/library/DirectoryBrowserPanel.h>

namespace oc
{
/** The content panel of the main-menu entry "Radio Stations": the station directory searched, sorted,
    filtered by quality and genre and paged, each station played live or recorded, made a favourite, added
    to a personal radio or deleted. [[ message_thread ]] */
class BrowseRadioStationsPanel : public DirectoryBrowserPanel
{
public:
    /** optionView shows the option tree of the directory; the first query starts at once. */
    BrowseRadioStationsPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr optionView);

    RadioStationsLookup::Ptr getLookup() const { return lookup; }
    BrowseRadioStationsNavigationPanel& getNavigationPanel();
    BrowseRadioStationsDetailsPanel& getDetailsPanel();

private:
    RadioStationsLookup::Ptr lookup;
};
} // namespace oc
