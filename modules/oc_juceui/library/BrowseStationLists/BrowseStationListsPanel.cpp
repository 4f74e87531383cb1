/*
 * Joins the option column and the result panel of the station lists around one lookup. Both panels
 * receive the same pointer, so a choice made on the left is what the right side pages through.
 */
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsPanel.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
BrowseStationListsPanel::BrowseStationListsPanel(CoreView& coreView, ILibrary::Ptr library,
                                                 OVListView::Ptr optionView)
    : DirectoryBrowserPanel(coreView, library, optionView, 220),
      lookup(StationListsLookup::New(Resources::Translate("Station Lists"), "StationLists", {}, {}))
{
    // Runs in the body because the panels need the lookup, which is created after the base.
    start(std::make_unique<BrowseStationListsNavigationPanel>(coreView, library, optionView, lookup),
          std::make_unique<BrowseStationListsDetailsPanel>(coreView, library, lookup));
}

BrowseStationListsNavigationPanel& BrowseStationListsPanel::getNavigationPanel()
{
    // The static casts hold because the constructor hands start exactly these two panel types.
    return static_cast<BrowseStationListsNavigationPanel&>(getOptionPanel());
}

BrowseStationListsDetailsPanel& BrowseStationListsPanel::getDetailsPanel()
{
    return static_cast<BrowseStationListsDetailsPanel&>(getResultPanel());
}
} // namespace oc
