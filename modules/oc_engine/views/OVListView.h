#pragma once

#include <oc_engine/public/ILibrary.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

namespace oc
{
/** The model behind a navigation list: the children and grandchildren of one node as flat rows, and the
    preparation of the node the user selects on the view's own thread. Every operation and every listener
    call is [[ gui_thread ]]: the thread that drains the queue the view was made with.

    Paging through a directory lookup (kinds 11 and 12): the first selection of the lookup asks for the
    page at its start index. To see the next page, set the lookup's start index to the number of results
    already gathered (the last start index plus the page length) and select the same lookup node again:
    the prepared node is then the one of the earlier pages with the new results appended. A selection of
    the lookup at start index 0, or after any other parameter changed, starts the results afresh. The
    gathered results end with one child of kind 16; it prepares nothing itself (a row the user interface
    may turn into the next-page request above). The gathered node's payload is a lookup of the asked kind
    that echoes the newest page's query (start index, page length) and holds the server's total, so the
    interface can tell whether the server has more. A failed page
    leaves the gathered results as they were and is reported by onOVListViewPrepareError. When this view
    shows the gathered results (its root is that node), its rows follow them and it sends
    onOVListViewRefresh before onOVListViewPrepareFinished. */
class OVListView : public IOVListView
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVListView>;

    class Entry
    {
    public:
        virtual ~Entry() = default;
        virtual bool isSection() const = 0;
        virtual IOVNode::Ptr getIOVNode() const = 0;
        virtual juce::String getName() const = 0;
        virtual juce::String getIcon() const = 0;
        virtual juce::String getTypeIcon() const = 0;
        virtual juce::String getTypeCaption() const = 0;
        virtual juce::String getFormat() const = 0;
        virtual juce::String getGenre() const = 0;
        virtual juce::String getDescription1() const = 0;
        virtual juce::String getDescription2() const = 0;
        virtual bool getIsFavorite() const = 0;
        virtual bool getShowIcon() const = 0;
        virtual bool getShowTypeIcon() const = 0;
        virtual bool getShowFavoriteButton() const = 0;
        virtual bool getShowPlayButton() const = 0;
        virtual bool getShowDisclosureButton() const = 0;
        virtual int getIndent() const = 0;
        virtual int getHeight() const = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onOVListViewRefresh() {}
        virtual void onOVListViewUpdateRow(int row) {}
        virtual void onOVListViewSelectNode(IOVNode::Ptr node) {}
        virtual void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) {}
        virtual void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) {}
        virtual void onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                     TrackList::Ptr list) {}
        virtual void onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) {}
        virtual void onOVListViewPrepareInterrupted(IOVNode::Ptr node) {}
    };

    static Ptr New(ILibrary::Ptr library, kt::GuiCallQueue& guiQueue, IOVNode::Ptr node,
                   bool usesSelectionMode);

    /** Stops listening to the library and runs what is still queued for the view, so that no event
        reaches a listener after this returns. */
    virtual void aboutToClose() = 0;
    virtual void addListener(Listener* listener) = 0;
    virtual void removeListener(Listener* listener) = 0;
    virtual IOVNode::Ptr getIOVNode() = 0;
    virtual void setNode(IOVNode::Ptr node) = 0;
    virtual IOVNode::Ptr getSelectedNode() = 0;
    virtual int getEntryCount() = 0;
    virtual const Entry& getEntry(int i) = 0;
    virtual bool getUsesSelectionMode() = 0;
    virtual void selectNode(IOVNode::Ptr node) = 0;
    virtual void toggleFavorite(IOVNodeData::Ptr data) = 0;
    virtual void removeEntries(ILibrary::TrackRefs refs) = 0;
    virtual void addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) = 0;
    virtual void addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) = 0;
    virtual void setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live,
                           bool splitStream) = 0;
    virtual void setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream) = 0;
    virtual void deleteTrackSource(OVTrackSource::Ptr source) = 0;
    virtual int findIndexOfNode(IOVNode::Ptr node) = 0;
};
} // namespace oc
