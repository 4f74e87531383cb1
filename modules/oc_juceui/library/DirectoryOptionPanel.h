#pragma once

#include <oc_juceui/library/NavigationTree.h>

#include <oc_data/lookups/ServerNodeLookup.h>

namespace oc
{
/** The option column beside a directory browser: the option tree of its main-menu entry, whose rows edit
    the browser's lookup; every change re-selects the lookup on the option list view, which queries the
    directory again. A failed query is told to the user in one box at a time.

    The busy signal of each query is this tree's (one request per selection of the lookup, closed by its
    answer, error or interruption). [[ message_thread ]] */
class DirectoryOptionPanel : public NavigationTree
{
public:
    /** The choice rows, told after every change so that each recomputes whether it is on. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onDirectoryParamsChanged() = 0;
    };

    DirectoryOptionPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr optionView,
                         ServerNodeLookup::Ptr lookup, int optionKind);
    /** The rows go first: they unregister from this panel. */
    ~DirectoryOptionPanel() override;

    ServerNodeLookup::Ptr getLookup() const { return lookup; }
    /** The payload kind of the rows that edit the lookup. */
    int getOptionKind() const { return optionKind; }

    void addParamsListener(Listener* listener);
    void removeParamsListener(Listener* listener);

    /** Announces a change of the lookup to its listeners (this panel among them). */
    virtual void paramsChanged() = 0;
    /** Return in the search row. */
    virtual void search(const juce::String& text) = 0;
    /** The row of an option entry of that navigation kind, or null for the standard row. */
    virtual std::unique_ptr<juce::Component> createOptionRow(const OVListView::Entry& entry,
                                                             int navigationKind, int value) = 0;

    juce::TreeViewItem* createEntry(int index) override;

    /** The rows read the new parameters first; then a new node around the lookup starts the query. */
    void lookupChanged();

    /** The answer is the browser's to show: the rows only learn that the query ended. */
    void onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;

    void onOVListViewRefresh() override;

    /** The open error box, or null. */
    juce::Component* getErrorBox() const { return errorBox.getComponent(); }

protected:
    /** Builds the rows; from now on every refresh rebuilds them. The subclass calls it once its row
        factory is in place. */
    void buildRows();

private:
    bool rowsReady = false;
    ServerNodeLookup::Ptr lookup;
    const int optionKind;
    juce::ListenerList<Listener> paramsListeners;
    juce::Component::SafePointer<juce::AlertWindow> errorBox;
};
} // namespace oc
