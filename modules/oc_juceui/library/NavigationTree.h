#pragma once

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>
#include <oc_juceui/controls/stackcomponent/StackComponent.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace oc
{
/** The rows of one engine list view as a flat tree: a click selects the row's node in the list view, and the
    prepared node is pushed as a new page onto the stack above the tree.

    The tree also keeps the navigation busy signal: every selection its list view announces opens one
    request, and the first answer, error, interruption or activation of that node closes it (also when the
    tree closes first). Rows come and go with scrolling and refreshes, so the count lives here.
    [[ message_thread ]] */
class NavigationTree : public juce::TreeView, public OVListView::Listener, public IListeningComponent
{
public:
    /** The rows' side of the tree's events. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onNavigationTreeSelectNode(IOVNode::Ptr node) = 0;
        virtual void onNavigationTreeSelectNodeFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) = 0;
        virtual void onNavigationTreePrepareInterrupted(IOVNode::Ptr node) {}
        virtual void onNavigationTreeTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) {}
        virtual void onNavigationTreeNodeChanged(const OVListView::Entry& entry) = 0;
    };

    explicit NavigationTree(CoreView& coreView);
    ~NavigationTree() override;

    void setLibrary(ILibrary::Ptr l) { library = std::move(l); }
    ILibrary::Ptr getLibrary() const { return library; }
    /** Leaves the view held before (closing it) and follows this one; the rows are built by refreshEntries.
     */
    void setListView(OVListView::Ptr view);
    OVListView::Ptr getListView() const { return listView; }
    CoreView& getCoreView() const { return coreView; }

    void refreshEntries();
    virtual juce::TreeViewItem* createEntry(int index);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** True while a selection of the node waits for its answer. */
    bool isPreparing(const IOVNode::Ptr& node) const;

    void aboutToClose() override;
    /** The palette's background under and below the rows (the tree view's own colour is unset in our looks,
        which would leave the rows' light text of a dark palette on whatever lies behind). */
    void paint(juce::Graphics&) override;

    void onOVListViewRefresh() override;
    void onOVListViewUpdateRow(int row) override;
    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;
    void onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                         TrackList::Ptr list) override;
    void onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;
    void onOVListViewPrepareInterrupted(IOVNode::Ptr node) override;

protected:
    /** The rows learn that the node's preparation ended, and its request closes. */
    void selectNodeFinished(const IOVNode::Ptr& node, const IOVNode::Ptr& prepared);
    /** The nearest stack above the tree when the tree is its page on show, else null. */
    StackComponent* findStackShowingThis();
    /** The page the tree pushes for a prepared node. */
    virtual NavigationTree* createPage(const IOVNode::Ptr& selected);

    juce::ListenerList<Listener> rows;

private:
    void closeRequest(const IOVNode::Ptr& node);
    void closeAllRequests();

    CoreView& coreView;
    ILibrary::Ptr library;
    bool registered = false;
    OVListView::Ptr listView;
    std::map<const IOVNode*, std::pair<IOVNode::Ptr, int>> openRequests;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NavigationTree)
};
} // namespace oc
