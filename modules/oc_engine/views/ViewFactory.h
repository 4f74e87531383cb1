#pragma once

#include <oc_engine/views/FeedView.h>
#include <oc_engine/views/OVListView.h>
#include <oc_engine/views/TrackView.h>

namespace oc
{
/** The library's views in their own types. The library hands its views out as bare counted objects (its
    interface sits below the views); panels need the view's operations, so they take them from here
    rather than casting each one themselves. Every result is null when the library is null or made none.
    [[ message_thread ]] */
class ViewFactory
{
public:
    static OVListView::Ptr createListView(ILibrary* library, kt::GuiCallQueue& queue, IOVNode::Ptr node,
                                          bool usesSelectionMode);
    /** The view of one of the library's fixed trees (0 radios, 1 personal radios, ...). */
    static OVListView::Ptr createListView(ILibrary* library, kt::GuiCallQueue& queue, int tree,
                                          bool usesSelectionMode);
    static TrackView::Ptr createTrackView(ILibrary* library, kt::GuiCallQueue& queue, IAudioMixer::Ptr mixer);
    static FeedView::Ptr createFeedView(ILibrary* library, kt::GuiCallQueue& queue);

    ViewFactory() = delete;
};
} // namespace oc
