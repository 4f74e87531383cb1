/*
 * Extends the browse tree so that a picked radio is activated and the surrounding dialog ends as
 * soon as its track source is ready.
 */
#include <oc_juceui/dialogs/QuickStartTree.h>

namespace oc
{
QuickStartTree::QuickStartTree(CoreView& view) : BrowseTree(view)
{
}

void QuickStartTree::onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node,
                                                     OVTrackSource::Ptr source, TrackList::Ptr list)
{
    BrowseTree::onOVListViewTrackSourcePrepared(context, node, source, list);
    // Without a source nothing is activated and the dialog stays open for another choice.
    if (source == nullptr)
        return;
    if (auto view = getListView())
        view->setActive(node, true, false, true);
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(0);
}
} // namespace oc
