#pragma once

#include <oc_juceui/library/BrowseTree.h>

namespace oc
{
/** The quick start's list of recommended personal radios: the one picked starts playing and recording, and
    the dialog around the list closes. [[ message_thread ]] */
class QuickStartTree : public BrowseTree
{
public:
    explicit QuickStartTree(CoreView& coreView);

    void onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                         TrackList::Ptr list) override;
};
} // namespace oc
