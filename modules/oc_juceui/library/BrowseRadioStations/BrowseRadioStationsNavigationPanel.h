/*
 * Declares the option column and its rows, which keep no selection of their own but read and write
 * one RadioStationsLookup. Changes travel both ways: rows and the search text alter the lookup,
 * and the lookup's listener callback leads back into the panel's lookupChanged.
 */
#pragma once

#include <oc_juceui/library/DirectoryChoiceRow.h>
#include <oc_juceui/library/DirectoryOptionPanel.h>
#include <oc_juceui/library/DirectorySearchRow.h>

#include <oc_data/lookups/RadioStationsLookup.h>

namespace oc
{
/** The station directory's option column: search, sort order, minimum quality and genre.
    [[ message_thread ]] */
class BrowseRadioStationsNavigationPanel : public DirectoryOptionPanel, public RadioStationsLookup::Listener
{
public:
    // The lookup must not be null, because the constructor registers with it at once; the
    // destructor takes that registration back.
    BrowseRadioStationsNavigationPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr optionView,
                                       RadioStationsLookup::Ptr lookup);
    ~BrowseRadioStationsNavigationPanel() override;

    RadioStationsLookup::Ptr getRadioStationsLookup() const { return radios; }

    // Passes the call on to the lookup, the opposite direction to
    // onRadioStationsLookupParamsChanged.
    void paramsChanged() override { radios->paramsChanged(); }
    void search(const juce::String& text) override;
    std::unique_ptr<juce::Component> createOptionRow(const OVListView::Entry& entry, int navigationKind,
                                                     int value) override;
    void onRadioStationsLookupParamsChanged() override { lookupChanged(); }

private:
    // Shared ownership keeps the lookup alive until the destructor has removed the listener.
    RadioStationsLookup::Ptr radios;
};

using BrowseRadioStationsSearchEntry = DirectorySearchRow;
using BrowseRadioStationsEntry = DirectoryChoiceRow;

/** A sort order of the directory ("sb"). */
class BrowseRadioStationsSortByEntry : public BrowseRadioStationsEntry
{
public:
    using DirectoryChoiceRow::DirectoryChoiceRow;
    // Computed from the lookup on every call, so a sort order set elsewhere is reflected too.
    bool isChosen() const override;
    void choose() override;
};

/** A minimum bitrate in kbit/s ("mb", 0 for all). */
class BrowseRadioStationsBitrateFilterEntry : public BrowseRadioStationsEntry
{
public:
    using DirectoryChoiceRow::DirectoryChoiceRow;
    bool isChosen() const override;
    void choose() override;
};

/** A genre ("ge", 0 for all). */
class BrowseRadioStationsGenreFilterEntry : public BrowseRadioStationsEntry
{
public:
    using DirectoryChoiceRow::DirectoryChoiceRow;
    bool isChosen() const override;
    void choose() override;
};
} // namespace oc
