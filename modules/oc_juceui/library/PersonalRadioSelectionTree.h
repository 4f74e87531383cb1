#pragma once

#include <oc_juceui/library/PopupListEntry.h>
#include <oc_juceui/library/PopupTree.h>

namespace oc
{
/** The page of the personal-radio chooser of one radio: a click on a personal radio adds the radio to it
    and closes the popup; "New Personal Radio..." pushes the prompt that creates one around the radio.
    [[ message_thread ]] */
class PersonalRadioSelectionTree : public PopupTree
{
public:
    PersonalRadioSelectionTree(CoreView& coreView, Radio::Ptr radio);

    /** Adds the radio to the personal radio of the node (when it is not there yet) and closes the popup. */
    void addRadioToPersonalRadio(const IOVNode::Ptr& node);
    void showAddToPersonalRadio();

    juce::TreeViewItem* createEntry(int index) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) override;

private:
    Radio::Ptr radio;
};

/** A row of the personal-radio chooser. [[ message_thread ]] */
class PersonalRadioSelectionListEntry : public PopupListEntry
{
public:
    PersonalRadioSelectionListEntry(PersonalRadioSelectionTree& tree, const OVListView::Entry& entry)
        : PopupListEntry(tree, entry), selectionTree(tree)
    {
    }

    void buttonClicked(juce::Button* button) override;

private:
    PersonalRadioSelectionTree& selectionTree;
};
} // namespace oc
