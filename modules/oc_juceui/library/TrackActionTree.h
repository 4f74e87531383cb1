#pragma once

#include <oc_juceui/library/PopupTree.h>

#include <vector>

namespace oc
{
/** The actions for a selection of tracks as a popup page. Most actions arrive as selections of their node
    and are carried out here; drilling into the playlists pushes a page of playlists to append to.
    [[ message_thread ]] */
class TrackActionTree : public PopupTree
{
public:
    TrackActionTree(CoreView& coreView, std::vector<ITrackRef::Ptr> refs);

    const std::vector<ITrackRef::Ptr>& getTrackRefs() const { return refs; }

    juce::TreeViewItem* createEntry(int index) override;
    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) override;

private:
    void playNext();
    void appendToNowPlaying();
    void togglePin();
    void removeFinished();

    std::vector<ITrackRef::Ptr> refs;
};
} // namespace oc
