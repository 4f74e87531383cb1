#pragma once

#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>
#include <oc_juceui/library/LibraryPickerPanel.h>
#include <oc_juceui/library/NavigationHeader.h>

namespace oc
{
/** The station lists' tree inside the picker: as the pickers' trees, a loaded source closes the call-out
    box around it. */
using StationListsTree = LibraryPickerPanel::PickerTree;

/** A picker of station lists: a navigation header over a sliding stack whose first page is the list
    view's tree; choosing a list drills down, choosing a station loads it and closes the box.
    [[ message_thread ]] */
class StationListsPanel : public juce::Component
{
public:
    StationListsPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
    ~StationListsPanel() override;

    /** Closes every page and shows the list view's tree alone. */
    void selectRoot();

    NavigationHeader& getHeader() { return header; }
    SlidingStackComponent& getStack() { return stack; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    NavigationHeader header;
    SlidingStackComponent stack;
};
} // namespace oc
