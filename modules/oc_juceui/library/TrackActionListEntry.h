#pragma once

#include <oc_juceui/library/PopupListEntry.h>

namespace oc
{
class TrackActionTree;

/** A row of the track action popup. Trim, edit, the store lookup and the append to a chosen playlist are
    carried out by the row itself; the other actions select their node. [[ message_thread ]] */
class TrackActionListEntry : public PopupListEntry
{
public:
    TrackActionListEntry(TrackActionTree& tree, const OVListView::Entry& entry);

    void buttonClicked(juce::Button* button) override;

private:
    void appendToTrackSource(const IOVNode::Ptr& node);
    void showTrimDialog();
    void showEditInfosDialog();
    void showShop();
    void closePopup();

    TrackActionTree& actionTree;
};
} // namespace oc
