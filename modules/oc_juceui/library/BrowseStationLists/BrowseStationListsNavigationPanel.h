#pragma once

#include <oc_juceui/library/DirectoryChoiceRow.h>
#include <oc_juceui/library/DirectoryOptionPanel.h>
#include <oc_juceui/library/DirectorySearchRow.h>

#include <oc_data/lookups/StationListsLookup.h>

namespace oc
{
/** The station lists' option column: search, the user's own personal radios, all or new lists, and the
    start of a new personal radio. [[ message_thread ]] */
class BrowseStationListsNavigationPanel : public DirectoryOptionPanel, public StationListsLookup::Listener
{
public:
    BrowseStationListsNavigationPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr optionView,
                                      StationListsLookup::Ptr lookup);
    ~BrowseStationListsNavigationPanel() override;

    StationListsLookup::Ptr getStationListsLookup() const { return lists; }

    void paramsChanged() override { lists->paramsChanged(); }
    /** Searching leaves the user's own lists and asks the server from the first page. */
    void search(const juce::String& text) override;
    std::unique_ptr<juce::Component> createOptionRow(const OVListView::Entry& entry, int navigationKind,
                                                     int value) override;
    void onStationListsLookupParamsChanged() override { lookupChanged(); }

private:
    StationListsLookup::Ptr lists;
};

using BrowseStationListsSearchEntry = DirectorySearchRow;
using BrowseStationListsEntry = DirectoryChoiceRow;

/** All lists (3) or the new ones (2), from the server. */
class BrowseStationListsSortByEntry : public BrowseStationListsEntry
{
public:
    using DirectoryChoiceRow::DirectoryChoiceRow;
    bool isChosen() const override;
    void choose() override;
};

/** The user's own personal radios, from the library. */
class BrowseStationListsYoursEntry : public BrowseStationListsEntry
{
public:
    using DirectoryChoiceRow::DirectoryChoiceRow;
    bool isChosen() const override;
    void choose() override;
};

/** Starts a new personal radio through the application's command; the lookup stays as it is. */
class BrowseStationListsNewEntry : public BrowseStationListsEntry
{
public:
    using DirectoryChoiceRow::DirectoryChoiceRow;
    bool isChosen() const override { return false; }
    void choose() override;
};
} // namespace oc
