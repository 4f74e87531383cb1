#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane_test
{
/** The X server's own pointer and left button, moved and pressed through the server's test extension as
    a user's hand (or xdotool) would: JUCE then sees the server's events and, where it asks the server for
    the button state (a DragAndDropContainer's drag does), finds the button really down. Peer events
    (OnScreen::press and dragTo) cannot complete such a drag: its drop never arrives through them.
    Each call returns once JUCE has handled the event. A button still held is released on destruction. */
class ServerPointer
{
public:
    ServerPointer();
    ~ServerPointer();

    void moveTo(juce::Component& target, juce::Point<int> local);
    void moveTo(juce::Component& target) { moveTo(target, target.getLocalBounds().getCentre()); }
    void moveToScreen(juce::Point<int> screenPosition);
    void press();
    void release();

private:
    bool held = false;
};

/** A whole drag and drop with the server's pointer: press at `from` in the source, move in small steps
    (past JUCE's drag threshold) to `to` in the target, release there. Drop targets get their enter, move
    and drop calls as under a real drag. */
void dragAndDrop(juce::Component& source, juce::Point<int> from, juce::Component& target,
                 juce::Point<int> to);
void dragAndDrop(juce::Component& source, juce::Component& target);

/** Whether the X server shows the top-level component's window (mapped and viewable), as the server
    itself answers, not as JUCE last heard. */
bool isViewableOnServer(juce::Component& topLevel);

/** Has the server expose the whole window, as when it is uncovered: JUCE repaints it all. */
void exposeOnServer(juce::Component& topLevel);
} // namespace orvane_test
