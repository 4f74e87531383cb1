/*
 * Joins the option column and the station list by giving both the same lookup, so that a choice
 * made in one determines what the other queries.
 */
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsPanel.h>

namespace oc
{
BrowseRadioStationsPanel::BrowseRadioStationsPanel(CoreView& coreView, ILibrary::Ptr library,
                                                   OVListView::Ptr optionView)
    : DirectoryBrowserPanel(coreView, library, optionView, 250),
      lookup(RadioStationsLookup::New({}, {}, {}, {}))
{
    // Runs in the body because lookup, a member, is initialised only after the base class.
    start(std::make_unique<BrowseRadioStationsNavigationPanel>(coreView, library, optionView, lookup),
          std::make_unique<BrowseRadioStationsDetailsPanel>(coreView, library, lookup));
}

BrowseRadioStationsNavigationPanel& BrowseRadioStationsPanel::getNavigationPanel()
{
    // The static cast relies on the panel types handed to start in the constructor.
    return static_cast<BrowseRadioStationsNavigationPanel&>(getOptionPanel());
}

BrowseRadioStationsDetailsPanel& BrowseRadioStationsPanel::getDetailsPanel()
{
    return static_cast<BrowseRadioStationsDetailsPanel&>(getResultPanel());
}
} // namespace oc
