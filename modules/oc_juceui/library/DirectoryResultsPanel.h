#pragma once

#include <oc_juceui/library/NavigationTree.h>

#include <oc_data/lookups/ServerNodeLookup.h>

namespace oc
{
/** The answer of a directory browser's query as rows, with a pager row at the end that gathers the next
    page below the ones shown while the server has more. Rebuilding the rows keeps the scroll position.

    The panel owns the busy signal of what its rows start or stop: one request per chosen Play or Stop,
    finished by the next activation the library announces, or when the panel closes. [[ message_thread ]] */
class DirectoryResultsPanel : public NavigationTree
{
public:
    DirectoryResultsPanel(CoreView& coreView, ILibrary::Ptr library, ServerNodeLookup::Ptr lookup);
    ~DirectoryResultsPanel() override;

    /** The browser's lookup, which the pager moves. */
    ServerNodeLookup::Ptr getLookup() const { return lookup; }

    /** Shows a query's answer: the first one makes the panel's list view, later ones replace its node. */
    void showResults(IOVNode::Ptr result);
    /** Builds every row again, at the same scroll position. */
    void rebuildRows();

    /** The lookup of the answer shown (its start, page length and the server's total), or null. */
    ServerNodeLookup* getShownLookup() const;
    /** Whether the server has results beyond the ones gathered. */
    bool hasMoreResults() const;
    /** Asks for the page after the gathered ones. */
    void requestNextPage();

    /** A row starts or stops a source. */
    void activationStarted();
    int getOpenActivations() const { return openActivations; }

    juce::TreeViewItem* createEntry(int index) override;
    /** The row of a result entry. */
    virtual std::unique_ptr<juce::Component> createResultRow(const OVListView::Entry& entry) = 0;
    /** The pager row. */
    virtual std::unique_ptr<juce::Component> createPagerRow() = 0;
    /** Announces the moved lookup, which starts the query. */
    virtual void paramsChanged() = 0;

    void aboutToClose() override;
    void onOVListViewRefresh() override;
    void onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;

private:
    void finishActivations(int count);

    ServerNodeLookup::Ptr lookup;
    int openActivations = 0;
};
} // namespace oc
