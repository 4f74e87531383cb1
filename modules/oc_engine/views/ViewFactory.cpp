/*
 * Asks the library for a view and hands it back in the type its caller works with. Each method
 * guards against a null library, forwards its arguments to the matching create call and passes the
 * result through typed.
 */
#include <oc_engine/views/ViewFactory.h>

namespace oc
{
namespace
{
template <class View, class Base>
juce::ReferenceCountedObjectPtr<View> typed(const juce::ReferenceCountedObjectPtr<Base>& view)
{
    // The cast gives null both for a null view and for one of another type, so callers need a
    // single check. The returned pointer holds its own count, which keeps the view alive once the
    // library's temporary is gone.
    return dynamic_cast<View*>(view.get());
}
} // namespace

OVListView::Ptr ViewFactory::createListView(ILibrary* library, kt::GuiCallQueue& queue, IOVNode::Ptr node,
                                            bool usesSelectionMode)
{
    if (library == nullptr)
        return nullptr;
    return typed<OVListView>(library->createIListView(queue, std::move(node), usesSelectionMode));
}

OVListView::Ptr ViewFactory::createListView(ILibrary* library, kt::GuiCallQueue& queue, int tree,
                                            bool usesSelectionMode)
{
    if (library == nullptr)
        return nullptr;
    return typed<OVListView>(library->createIListView(queue, tree, usesSelectionMode));
}

TrackView::Ptr ViewFactory::createTrackView(ILibrary* library, kt::GuiCallQueue& queue,
                                            IAudioMixer::Ptr mixer)
{
    if (library == nullptr)
        return nullptr;
    return typed<TrackView>(library->createITrackView(queue, std::move(mixer)));
}

FeedView::Ptr ViewFactory::createFeedView(ILibrary* library, kt::GuiCallQueue& queue)
{
    if (library == nullptr)
        return nullptr;
    return typed<FeedView>(library->createIFeedView(queue));
}
} // namespace oc
