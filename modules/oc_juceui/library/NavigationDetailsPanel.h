#pragma once

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

#include <memory>

namespace oc
{
/** A pane that shows by itself what its list view prepares: the detail panel of an opened station,
    personal radio or playlist, or the list panel of a prepared navigation node; a removed source takes
    its panel with it. Replaced panels are closed at once and deleted after the events already queued for
    them. [[ message_thread ]] */
class NavigationDetailsPanel : public juce::Component, public ILibrary::Listener, public OVListView::Listener
{
public:
    explicit NavigationDetailsPanel(CoreView& coreView);
    ~NavigationDetailsPanel() override;

    /** Follows a newly loaded library and its list view (the previous ones are left). */
    void onLibraryLoaded(ILibrary::Ptr library, OVListView::Ptr listView);
    void aboutToClose();

    juce::Component* getShownComponent() const { return shown.get(); }
    OVTrackSource::Ptr getShownTrackSource() const { return shownSource; }

    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr result) override;
    void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                      TrackList::Ptr list) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;

    void resized() override;

private:
    void leave();
    void nodePrepared(IOVNode::Ptr requested, IOVNode::Ptr result);
    void trackSourcePrepared(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list);
    void trackSourceRemoved(OVTrackSource::Ptr source);
    void show(std::unique_ptr<ListeningComponent> next);
    /** Closes the shown component and deletes it after what is already queued for it. */
    void closeShown();

    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    OVTrackSource::Ptr shownSource;
    std::unique_ptr<ListeningComponent> shown;
    bool listeningToLibrary = false, listeningToListView = false;
};
} // namespace oc
