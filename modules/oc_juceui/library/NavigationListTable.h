/*
 * Declares the table, its column ids and the listener interface through which its cells follow the
 * list view. List view events arrive at the onOVListView methods and leave as
 * onNavigationListTable calls. Cells add themselves to the table and remove themselves again, so
 * the table has to outlive them.
 */
#pragma once

#include <oc_juceui/controls/AnimatedTableListBox.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

namespace oc
{
/** A navigation list as a table of name, genre, format and type; a click on a name selects its node in
    the list view, and the cell shows a wait wheel until the node is prepared. [[ message_thread ]] */
class NavigationListTable : public AnimatedTableListBox,
                            public juce::TableListBoxModel,
                            public OVListView::Listener
{
public:
    // Events go to all registered listeners, not just to the row concerned, so an implementation
    // has to compare the node with its own.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onNavigationListTableSelectNode(IOVNode::Ptr node) = 0;
        // Marks the end of a wait, not necessarily a success: prepared is null after an error and
        // after a track source was prepared.
        virtual void onNavigationListTableSelectNodeFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) = 0;
        virtual void onNavigationListTableTrackSourceActivated(IOVNode::Ptr node,
                                                               OVTrackSource::Ptr source) = 0;
        virtual void onNavigationListTableNodeChanged(const OVListView::Entry& entry) = 0;
    };

    // Ids start at 1 because the JUCE table header does not accept 0 as a column id.
    enum ColumnId
    {
        nameColumn = 1,
        genreColumn = 2,
        formatColumn = 3,
        typeColumn = 4
    };

    NavigationListTable(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
    ~NavigationListTable() override;

    void aboutToClose();
    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }
    CoreView& getCoreView() { return coreView; }
    OVListView::Ptr getListView() const { return listView; }

    int getNumRows() override;
    // Both paint methods stay empty, since the cell components supply the visible content.
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;

    void onOVListViewRefresh() override;
    void onOVListViewUpdateRow(int row) override;
    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;
    void onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                         TrackList::Ptr list) override;
    void onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;

    void lookAndFeelChanged() override;

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    juce::ListenerList<Listener> listeners;
    // True between subscribing to the list view and aboutToClose; it is also false when no list
    // view was given.
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NavigationListTable)
};
} // namespace oc
