/*
 * Declares the component that the table creates for its cells and reuses for other rows. The table
 * sets the position with refresh and then the text with updateView, in that order, because
 * updateView chooses its text by the stored column. Events from the table start and stop the
 * wheel.
 */
#pragma once

#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/library/NavigationListTable.h>

#include <memory>

namespace oc
{
/** One cell of a navigation list table: the column's text, clickable in the name column, and a wait
    wheel there while the row's node is prepared. [[ message_thread ]] */
class NavigationListTableCell : public juce::Component,
                                public juce::Button::Listener,
                                public NavigationListTable::Listener
{
public:
    NavigationListTableCell(NavigationListTable& table, int row, int column);
    ~NavigationListTableCell() override;

    void refresh(int row, int column);
    void updateView(const OVListView::Entry& entry);
    void showActivityIndicator(bool show);

    LabelButton& getLabelButton() { return label; }
    int getRow() const { return row; }
    int getColumn() const { return column; }
    // Null while no wait is shown.
    ProgressWheel* getProgressWheel() const { return wheel.get(); }

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void onNavigationListTableSelectNode(IOVNode::Ptr node) override;
    void onNavigationListTableSelectNodeFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) override;
    void onNavigationListTableTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;
    void onNavigationListTableNodeChanged(const OVListView::Entry& entry) override;

private:
    IOVNode::Ptr ownNode() const;
    bool isOwnNode(const IOVNode::Ptr& node) const;

    // The destructor unregisters from this table, so the table must still exist at that point.
    NavigationListTable& table;
    // A position and not an identity: after a refresh of the list the same row may stand for
    // another node.
    int row, column;
    // Its presence is the waiting state; there is no separate flag.
    std::unique_ptr<ProgressWheel> wheel;
    LabelButton label{"Label", {}};
};
} // namespace oc
