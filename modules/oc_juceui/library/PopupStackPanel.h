#pragma once

#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>
#include <oc_juceui/library/PopupTree.h>
#include <oc_juceui/library/TrackActionHeader.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

namespace oc
{
/** The frame of the call-out popups that walk the library: a header over a sliding stack of pages, the
    header following the stack. The panel paints nothing (the call-out box draws the background); pages
    are closed in order before they go, also when the popup is destroyed. [[ message_thread ]] */
class PopupStackPanel : public juce::Component
{
public:
    /** The ids name header and stack for tests and style sheets ("<id>_Header", "<id>_Stack"). */
    PopupStackPanel(kt::GuiCallQueue& guiQueue, const juce::String& id);
    ~PopupStackPanel() override;

    TrackActionHeader& getHeader() { return header; }
    SlidingStackComponent& getStack() { return stack; }

    /** Ends the modal state of the call-out box around the component (result 0), which dismisses it. */
    static void closeCallOutAround(juce::Component& component);

protected:
    /** Closes every page (its listeners and views), runs what they queued and pops them all. */
    void clearStack(bool animate);
    /** Puts the first page on the empty stack, owned and focused, without sliding it in. */
    void pushFirstPage(juce::Component* page, const juce::String& title);
    /** The tree shows the list view of the library as the first page; an empty title takes the name of the
        view's node. Without a view the tree is deleted. */
    void pushFirstTree(PopupTree* tree, ILibrary::Ptr library, OVListView::Ptr view, juce::String title = {});

    kt::GuiCallQueue& guiQueue;
    TrackActionHeader header;
    SlidingStackComponent stack;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PopupStackPanel)
};
} // namespace oc
