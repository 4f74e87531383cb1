#pragma once

#include <oc_juceui/library/DirectoryPagerRow.h>
#include <oc_juceui/library/DirectoryResultRow.h>
#include <oc_juceui/library/DirectoryResultsPanel.h>

#include <oc_data/lookups/RadioStationsLookup.h>

#include <functional>

namespace oc
{
/** The stations of the directory's answer, each with Play (live, record & split, record continuously),
    Favourite, Add to a personal radio and Delete, and the pager row. Add asks the library for the user's
    personal radios and opens the chooser at the Add button once they come, if that button still exists.
    [[ message_thread ]] */
class BrowseRadioStationsDetailsPanel : public DirectoryResultsPanel, public ILibrary::Listener
{
public:
    /** Builds the chooser for a station from the prepared personal-radio selection. */
    using ChooserFactory =
        std::function<std::unique_ptr<juce::Component>(Radio::Ptr radio, IOVNode::Ptr selection)>;

    BrowseRadioStationsDetailsPanel(CoreView& coreView, ILibrary::Ptr library,
                                    RadioStationsLookup::Ptr lookup);
    ~BrowseRadioStationsDetailsPanel() override;

    /** What the chooser is; without one, Add opens nothing. */
    void setPersonalRadioChooser(ChooserFactory factory) { chooserFactory = std::move(factory); }

    /** Remembers the row's button and payload (replacing an earlier request) and asks for the selection. */
    void showAddToStationListDialog(juce::Component* anchor, IOVNodeData::Ptr payload);

    std::unique_ptr<juce::Component> createResultRow(const OVListView::Entry& entry) override;
    std::unique_ptr<juce::Component> createPagerRow() override;
    void paramsChanged() override { radios->paramsChanged(); }
    void aboutToClose() override;

    void onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared) override;

private:
    RadioStationsLookup::Ptr radios;
    ChooserFactory chooserFactory;
    IOVNodeData::Ptr pendingPayload;
    juce::Component::SafePointer<juce::Component> pendingAnchor;
    bool listening = false;
};

/** A station of the directory's answer; Play offers live, record & split and record continuously. */
class BrowseRadioStationsDetailsEntry : public DirectoryResultRow
{
public:
    BrowseRadioStationsDetailsEntry(BrowseRadioStationsDetailsPanel& panel, const OVListView::Entry& entry);

protected:
    void startPlaying() override;
    void addToPersonalRadio() override;

private:
    BrowseRadioStationsDetailsPanel& owner;
};

using BrowseRadioStationsPagerEntry = DirectoryPagerRow;
} // namespace oc
