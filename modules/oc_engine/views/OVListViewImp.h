#pragma once

#include <oc_engine/views/OVListView.h>
#include <oc_engine/views/PagedResults.h>

#include <oc_data/nodes/OVNode.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace oc
{
/** The node list view. Only the pending selections cross between the GUI thread and the worker
    "OVListView"; the rows belong to the GUI thread. Answers are matched to the selection by node
    identity: an answer for a node that is no longer selected reaches the listeners as
    onOVListViewPrepareInterrupted, so every selection ends in exactly one answer, error or interruption.

    Directory answers travel worker -> library (which stores the stations) -> GUI. Before the worker hands
    a page to the library it queues what the GUI needs to know about that page; since the library answers
    on the same queue later, the GUI finds that note first and folds the stored page into the gathered
    results (PagedResults). */
class OVListViewImp : public OVListView,
                      public ILibrary::Listener,
                      public kt::ThreadWithCallQueue::EntryPoints
{
public:
    using Listener = OVListView::Listener;

    class EntryImp : public Entry
    {
    public:
        explicit EntryImp(OVNode::Ptr node);
        void prepare();

        bool isSection() const override { return true; }
        IOVNode::Ptr getIOVNode() const override { return node.get(); }
        juce::String getName() const override { return name; }
        juce::String getIcon() const override { return icon; }
        juce::String getTypeIcon() const override;
        juce::String getTypeCaption() const override;
        juce::String getFormat() const override;
        juce::String getGenre() const override;
        juce::String getDescription1() const override { return description1; }
        juce::String getDescription2() const override { return description2; }
        bool getIsFavorite() const override { return favorite; }
        bool getShowIcon() const override { return showIcon; }
        bool getShowTypeIcon() const override { return showTypeIcon; }
        bool getShowFavoriteButton() const override { return false; }
        bool getShowPlayButton() const override { return false; }
        bool getShowDisclosureButton() const override { return showDisclosure; }
        int getIndent() const override { return indent; }
        int getHeight() const override;

        OVNode::Ptr node;

    private:
        int kind() const;

        juce::String name, icon, description1, description2;
        bool favorite = false, showIcon = true, showTypeIcon = false, showDisclosure = true;
        int indent = 0;
    };

    OVListViewImp(ILibrary::Ptr library, kt::GuiCallQueue& guiQueue, IOVNode::Ptr node,
                  bool usesSelectionMode);
    ~OVListViewImp() override;

    // OVListView
    void aboutToClose() override;
    void addListener(Listener* listener) override;
    void removeListener(Listener* listener) override;
    IOVNode::Ptr getIOVNode() override { return root.get(); }
    void setNode(IOVNode::Ptr node) override;
    IOVNode::Ptr getSelectedNode() override { return selected; }
    int getEntryCount() override { return (int) rows.size(); }
    const Entry& getEntry(int i) override { return *rows[(size_t) i]; }
    bool getUsesSelectionMode() override { return usesSelectionMode; }
    void selectNode(IOVNode::Ptr node) override;
    void toggleFavorite(IOVNodeData::Ptr data) override;
    void removeEntries(ILibrary::TrackRefs refs) override;
    void addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override;
    void addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio) override;
    void setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live,
                   bool splitStream) override;
    void setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream) override;
    void deleteTrackSource(OVTrackSource::Ptr source) override;
    int findIndexOfNode(IOVNode::Ptr node) override;

    // ILibrary::Listener
    void onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared) override;
    void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                      TrackList::Ptr list) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryDataAdded(IOVNode::Ptr parent, IOVNodeData::Ptr data) override;
    void onLibraryDataChanged(IOVNodeData::Ptr data) override;
    void onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;
    void onLibraryRequestFailed(juce::String operation, juce::String message) override;

    // Worker
    bool threadIdle() override;

private:
    /** A directory answer handed to the library for storing, as the GUI will meet it again. */
    struct ServerAnswer
    {
        IOVNode::Ptr requested;
        bool paged = false;
        PagedResults::Page page;
    };

    void refreshEntries();
    /** [[ gui ]] The library has stored a directory answer (stored false: it failed to). */
    void takeServerAnswer(const ServerAnswer& answer, bool stored);
    void updateRowsOf(const std::vector<const IOVNodeData*>& payloads);
    /** Whether an answer about node belongs to the selection now shown. */
    bool isCurrent(const IOVNode::Ptr& node) const;
    template <class Call>
    void callListeners(Call&& call);
    /** [[ worker ]] true when interrupted. */
    bool doPrepareNode(const IOVNode::Ptr& node);
    bool doServerCall(const IOVNode::Ptr& node, const juce::String& url,
                      std::map<juce::String, juce::String> params, bool paged);
    /** [[ worker ]] Builds the page's node from the answer "r" and tells what the GUI needs to fold it in.
        A page's node carries a lookup of the asked kind that echoes the query and holds the server's total,
        whichever form the answer had. */
    static ServerAnswer readAnswer(const juce::var& json, const std::map<juce::String, juce::String>& params,
                                   bool paged, int askedKind);
    void queueError(const IOVNode::Ptr& node, const juce::String& message);
    void queueInterrupted(const IOVNode::Ptr& node);
    /** [[ gui ]] An answer arrived for a node that is no longer the selection. */
    void reportSuperseded(const IOVNode::Ptr& node);
    /** [[ worker ]] Queues work for the GUI that runs only while the view still exists. The worker never
        takes a count on the view: it may be called while the view's destructor waits for it. */
    template <class Work>
    void queueToGui(Work&& work);

    ILibrary::Ptr library;
    kt::GuiCallQueue& guiQueue;
    OVNode::Ptr root;
    const bool usesSelectionMode;
    kt::ThreadWithCallQueue thread;
    IOVNode::Ptr selected;
    std::vector<Listener*> listeners;
    std::vector<std::unique_ptr<EntryImp>> rows;
    std::map<const IOVNode*, int> rowOfNode;
    juce::CriticalSection pendingLock;
    std::deque<IOVNode::Ptr> pending;
    // GUI thread only: answers the library has not stored yet, in the order it will answer them.
    std::deque<ServerAnswer> serverAnswers;
    PagedResults pagedResults;
    juce::String lastStoreFailure;
    bool closed = false;
    // Cleared first thing by the destructor; GUI work queued by the worker holds it instead of the view.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
} // namespace oc
