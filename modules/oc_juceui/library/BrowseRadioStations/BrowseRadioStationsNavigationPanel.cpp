/*
 * Turns the directory's option entries into rows and writes the user's choices into the shared
 * station lookup. The panel picks a row class by navigation kind; each choice row compares its own
 * value with the lookup's to tell whether it is chosen, and sets it there when picked. Searching
 * and choosing both reset the start index and call paramsChanged last, once the lookup holds the
 * complete new query.
 */
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsNavigationPanel.h>

#include <oc_data/sources/OVBrowseRadioStationsNavigation.h>

namespace oc
{
namespace
{
RadioStationsLookup& radiosOf(const DirectoryChoiceRow& row)
{
    // The cast result is dereferenced directly, so the row's params must be a RadioStationsLookup.
    return *dynamic_cast<RadioStationsLookup*>(row.getParams().get());
}
} // namespace

BrowseRadioStationsNavigationPanel::BrowseRadioStationsNavigationPanel(CoreView& coreView,
                                                                       ILibrary::Ptr library,
                                                                       OVListView::Ptr optionView,
                                                                       RadioStationsLookup::Ptr lookup)
    : DirectoryOptionPanel(coreView, std::move(library), std::move(optionView), lookup.get(),
                           OVBrowseRadioStationsNavigation::nodeKind),
      radios(std::move(lookup))
{
    radios->addListener(this);
    // Called here and not left to the base constructor, during which virtual calls would not reach
    // this class's createOptionRow.
    buildRows();
}

BrowseRadioStationsNavigationPanel::~BrowseRadioStationsNavigationPanel()
{
    radios->removeListener(this);
    deleteRootItem();
}

void BrowseRadioStationsNavigationPanel::search(const juce::String& text)
{
    radios->setFilterText(text);
    // A start index kept from the previous query could lie beyond the end of a shorter result.
    radios->setStartIndex(0);
    radios->paramsChanged();
}

std::unique_ptr<juce::Component>
BrowseRadioStationsNavigationPanel::createOptionRow(const OVListView::Entry& entry, int navigationKind,
                                                    int value)
{
    std::unique_ptr<DirectoryChoiceRow> row;
    switch (navigationKind)
    {
        case 0:
            // Returned directly, so the update call after the switch does not run for the search
            // row.
            return std::make_unique<BrowseRadioStationsSearchEntry>(*this, entry);
        case 1:
            row = std::make_unique<BrowseRadioStationsSortByEntry>(*this, entry, value);
            break;
        case 2:
            row = std::make_unique<BrowseRadioStationsBitrateFilterEntry>(*this, entry, value);
            break;
        case 3:
            row = std::make_unique<BrowseRadioStationsGenreFilterEntry>(*this, entry, value);
            break;
        default:
            return nullptr;
    }
    row->update(entry);
    return row;
}

bool BrowseRadioStationsSortByEntry::isChosen() const
{
    return getValue() == radiosOf(*this).getSortBy();
}

void BrowseRadioStationsSortByEntry::choose()
{
    auto& radios = radiosOf(*this);
    radios.setStartIndex(0);
    radios.setSortBy(getValue());
    radios.paramsChanged();
}

bool BrowseRadioStationsBitrateFilterEntry::isChosen() const
{
    return getValue() == radiosOf(*this).getMinimumBitrate();
}

void BrowseRadioStationsBitrateFilterEntry::choose()
{
    auto& radios = radiosOf(*this);
    radios.setStartIndex(0);
    // From start index 40, picking the row with value 128 leaves index 0 and minimum 128 by the
    // time paramsChanged runs.
    radios.setMinimumBitrate(getValue());
    radios.paramsChanged();
}

bool BrowseRadioStationsGenreFilterEntry::isChosen() const
{
    return getValue() == radiosOf(*this).getGenreID();
}

void BrowseRadioStationsGenreFilterEntry::choose()
{
    auto& radios = radiosOf(*this);
    radios.setGenreID(getValue());
    radios.setStartIndex(0);
    radios.paramsChanged();
}
} // namespace oc
