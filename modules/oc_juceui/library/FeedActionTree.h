#pragma once

#include <oc_juceui/library/PopupListEntry.h>
#include <oc_juceui/library/PopupTree.h>

#include <oc_engine/views/FeedView.h>

#include <vector>

namespace oc
{
/** The actions for stations chosen in a personal radio's station list (one: "Remove").
    [[ message_thread ]] */
class FeedActionTree : public PopupTree
{
public:
    FeedActionTree(CoreView& coreView, FeedView::Ptr feedView, std::vector<Radio::Ptr> stations);

    juce::TreeViewItem* createEntry(int index) override;
    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) override;

private:
    FeedView::Ptr feedView;
    std::vector<Radio::Ptr> stations;
};

/** A row of the feed action popup: a section is an engraved rule, an action shows a thin line at its left
    edge under the mouse. [[ message_thread ]] */
class FeedActionListEntry : public PopupListEntry
{
public:
    FeedActionListEntry(FeedActionTree& tree, const OVListView::Entry& entry) : PopupListEntry(tree, entry) {}

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};
} // namespace oc
