#pragma once

#include <oc_juceui/library/PopupListEntry.h>
#include <oc_juceui/library/PopupTree.h>

namespace oc
{
/** A page of the station chooser of one personal radio: a click on a station adds it to the personal radio
    or takes it out again; other rows drill down, the first level sliding in and deeper ones (the pages of
    a lookup) replacing it in place. [[ message_thread ]] */
class FeedSelectionTree : public PopupTree
{
public:
    FeedSelectionTree(CoreView& coreView, OVPersonalRadio::Ptr personalRadio);

    OVPersonalRadio::Ptr getPersonalRadio() const { return personalRadio; }
    /** Adds the station to the personal radio, or removes it when it is one of its stations. */
    void toggleStation(const IOVNode::Ptr& node);

    juce::TreeViewItem* createEntry(int index) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) override;

private:
    OVPersonalRadio::Ptr personalRadio;
};

/** A row of the station chooser; a station already in the personal radio is drawn in the secondary
    colour. [[ message_thread ]] */
class FeedSelectionListEntry : public PopupListEntry
{
public:
    FeedSelectionListEntry(FeedSelectionTree& tree, const OVListView::Entry& entry);

    bool isFeed() const;
    void buttonClicked(juce::Button* button) override;

protected:
    void applyRowColours(const OVLookAndFeelBase& theme) override;

private:
    FeedSelectionTree& selectionTree;
};
} // namespace oc
