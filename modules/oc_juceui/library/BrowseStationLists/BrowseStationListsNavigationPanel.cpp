/*
 * Fills the station lists' option column with rows and turns each click or search into a change of
 * one shared lookup. Rows keep no choice of their own: they write to the lookup, call
 * paramsChanged, and work out their on state again from the lookup when its change comes back
 * through the panel. A handler sets every value before that call, so a query never starts from a
 * half-changed lookup. The row for a new personal radio stands apart, as it runs an application
 * command and leaves the lookup alone.
 */
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsNavigationPanel.h>

#include <oc_data/sources/OVBrowseStationListsNavigation.h>

namespace oc
{
namespace
{
// The row has an effect only if a command target is registered with the command manager under this
// same ID.
constexpr int newPersonalRadioCommand = 0x203000;

// A row knows its lookup only as the general type held by the panel, so the cast brings back the
// station list setters. The reference stays valid because the panel keeps its own pointer to the
// lookup.
StationListsLookup& listsOf(const DirectoryChoiceRow& row)
{
    return *dynamic_cast<StationListsLookup*>(row.getParams().get());
}
} // namespace

// The base is initialised before the member, so lookup.get() is read before the pointer is moved
// into lists. The rows are built in the body because createOptionRow is virtual and its rows read
// the lookup.
BrowseStationListsNavigationPanel::BrowseStationListsNavigationPanel(CoreView& coreView,
                                                                     ILibrary::Ptr library,
                                                                     OVListView::Ptr optionView,
                                                                     StationListsLookup::Ptr lookup)
    : DirectoryOptionPanel(coreView, std::move(library), std::move(optionView), lookup.get(),
                           OVBrowseStationListsNavigation::nodeKind),
      lists(std::move(lookup))
{
    lists->addListener(this);
    buildRows();
}

BrowseStationListsNavigationPanel::~BrowseStationListsNavigationPanel()
{
    lists->removeListener(this);
    // The rows go while the panel is still whole, since their destructors deregister from it.
    deleteRootItem();
}

void BrowseStationListsNavigationPanel::search(const juce::String& text)
{
    lists->setFilterText(text);
    lists->setYourStationListsIsSelected(false);
    // A page position from the old answer means nothing in the new one, so the query restarts at
    // 0. The sort order is kept.
    lists->setStartIndex(0);
    lists->paramsChanged();
}

std::unique_ptr<juce::Component>
BrowseStationListsNavigationPanel::createOptionRow(const OVListView::Entry& entry, int navigationKind,
                                                   int value)
{
    std::unique_ptr<DirectoryChoiceRow> row;
    switch (navigationKind)
    {
        case 0:
            return std::make_unique<BrowseStationListsSearchEntry>(*this, entry);
        case 1:
            row = std::make_unique<BrowseStationListsSortByEntry>(*this, entry, value);
            break;
        case 2:
            row = std::make_unique<BrowseStationListsYoursEntry>(*this, entry, value);
            break;
        case 3:
            row = std::make_unique<BrowseStationListsNewEntry>(*this, entry, value);
            break;
        default:
            return nullptr;
    }
    // The first update happens here and not in the row's base constructor, where isChosen is still
    // pure virtual.
    row->update(entry);
    return row;
}

bool BrowseStationListsSortByEntry::isChosen() const
{
    auto& lists = listsOf(*this);
    // The sort order stays stored while the user's own lists are shown. With sort order 3 and own
    // lists selected, the row of value 3 would match as well, so the flag is tested first to keep
    // two rows from being on.
    return !lists.getYourStationListsIsSelected() && getValue() == lists.getSortBy();
}

void BrowseStationListsSortByEntry::choose()
{
    auto& lists = listsOf(*this);
    lists.setYourStationListsIsSelected(false);
    lists.setStartIndex(0);
    lists.setSortBy(getValue());
    lists.paramsChanged();
}

bool BrowseStationListsYoursEntry::isChosen() const
{
    return listsOf(*this).getYourStationListsIsSelected();
}

void BrowseStationListsYoursEntry::choose()
{
    auto& lists = listsOf(*this);
    lists.setYourStationListsIsSelected(true);
    lists.setStartIndex(0);
    lists.paramsChanged();
}

void BrowseStationListsNewEntry::choose()
{
    // Passing false runs the command before invokeDirectly returns. Without a command manager the
    // click does nothing.
    if (auto* commands = getOwner().getCoreView().getCommandManager())
        commands->invokeDirectly(newPersonalRadioCommand, false);
}
} // namespace oc
