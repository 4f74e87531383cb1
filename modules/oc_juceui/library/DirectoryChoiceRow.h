#pragma once

#include <oc_juceui/library/DirectoryOptionPanel.h>

namespace oc
{
/** One choice of a directory's option column (a sort order, a quality, a genre, the user's own lists): on
    while the lookup holds its value; a click sets it and queries again from the first page. The rows of a
    group are no radio group: each recomputes its state from the lookup after every change.
    [[ message_thread ]] */
class DirectoryChoiceRow : public juce::Button,
                           public juce::Button::Listener,
                           public NavigationTree::Listener,
                           public DirectoryOptionPanel::Listener
{
public:
    DirectoryChoiceRow(DirectoryOptionPanel& panel, const OVListView::Entry& entry, int value);
    ~DirectoryChoiceRow() override;

    DirectoryOptionPanel& getOwner() const { return panel; }
    ServerNodeLookup::Ptr getParams() const { return panel.getLookup(); }
    const OVListView::Entry& getEntry() const { return entry; }
    int getValue() const { return value; }
    juce::Label& getLabel() { return label; }

    /** Whether the lookup holds this row's choice. */
    virtual bool isChosen() const = 0;
    /** Puts the row's choice into the lookup and queries. */
    virtual void choose() = 0;

    void update(const OVListView::Entry& entry);

    void buttonClicked(juce::Button*) override;
    void buttonStateChanged() override;
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void resized() override;
    void lookAndFeelChanged() override { update(entry); }

    void onNavigationTreeSelectNode(IOVNode::Ptr) override {}
    void onNavigationTreeSelectNodeFinished(IOVNode::Ptr, IOVNode::Ptr) override {}
    void onNavigationTreeNodeChanged(const OVListView::Entry& changed) override;
    void onDirectoryParamsChanged() override { update(entry); }

private:
    DirectoryOptionPanel& panel;
    const OVListView::Entry& entry;
    const int value;
    juce::Label label;
    juce::DrawableButton icon{"Icon", juce::DrawableButton::ImageFitted};
};
} // namespace oc
