#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace orvane_test
{
/** A window on the X server holding one component, so that focus, mouse and keys reach it as real events. */
class OnScreen
{
public:
    OnScreen(juce::Component& content, int width, int height);
    ~OnScreen();

    juce::Component& getWindow() { return window; }

    /** Returns once the X server shows the window and the exposure it sent for that has been painted. On a
        loaded machine that exposure comes long after JUCE's own first paint; until it has, a paint of the
        whole window may still arrive and be taken for the content's. */
    void waitForExposure();
    juce::ComponentPeer& getPeer() { return *window.getPeer(); }

    /** Mouse events sent through the window's peer, as the X server's would arrive: JUCE's mouse input
        source turns them into enter, exit, down, up and drag calls. */
    void moveTo(juce::Component& target, juce::Point<int> local);
    void moveTo(juce::Component& target) { moveTo(target, target.getLocalBounds().getCentre()); }
    /** Moves the pointer off every component of the window. */
    void moveAway();
    void press(juce::Component& target);
    void release(juce::Component& target);
    void click(juce::Component& target);
    void dragTo(juce::Component& target, juce::Point<int> local);
    /** Press, release and click at a point of the target rather than at its centre. */
    void pressAt(juce::Component& target, juce::Point<int> local);
    void releaseAt(juce::Component& target, juce::Point<int> local);
    void clickAt(juce::Component& target, juce::Point<int> local);

    /** Off: pointer moves return at once, without running the message loop until the server's pointer has
        followed (for checks on what happens before queued updates run). */
    void setPointerSync(bool shouldSync) { syncPointer = shouldSync; }

    /** A key press sent through the peer to the component with the keyboard focus. */
    void key(const juce::KeyPress&);
    /** Typed text, one key press per character. */
    void type(const juce::String& text);

    /** A press and release of the right button (context menus open on the press). */
    void rightClick(juce::Component& target);
    /** Two left clicks at the same spot, close enough in time for JUCE to count a double click. */
    void doubleClick(juce::Component& target);
    /** One notch of the mouse wheel over the target: positive deltaY scrolls up, negative down. */
    void wheel(juce::Component& target, float deltaY);

private:
    void send(juce::Point<float> position, juce::ModifierKeys mods);

    /** Counts its paints that cover it whole: a first showing, an exposure, never a child's repaint. */
    struct Window : juce::Component
    {
        void paint(juce::Graphics& g) override;
        int wholePaints = 0;
    };

    Window window;
    juce::Point<float> last;
    juce::ModifierKeys buttons;
    bool syncPointer = true;
};
} // namespace orvane_test

namespace orvane_test
{
/** Mouse and keys for any top-level window the code under test opened itself (a call-out's window, an
    alert, a popup menu), sent through that window's peer as the X server's events would arrive. */
class PeerInput
{
public:
    /** Input goes to the peer of the component's top-level window. */
    explicit PeerInput(juce::Component& anyComponentInTheWindow);

    void click(juce::Component& target);
    void rightClick(juce::Component& target);
    void doubleClick(juce::Component& target);
    void wheel(juce::Component& target, float deltaY);
    void key(const juce::KeyPress&);
    void type(const juce::String& text);

private:
    void send(juce::Component& target, juce::ModifierKeys mods);
    juce::Component::SafePointer<juce::Component> topLevel;
};

/** The modal component in front (an alert, a dialog, a call-out box), or null. */
juce::Component* topmostModal();

/** The frontmost component of that class on the desktop, searched through every top-level window and its
    children from the front window back (call-out boxes live inside their opener's window); null when none
    matches. With a title, only one whose name is that title. */
juce::Component* findShown(const std::function<bool(juce::Component&)>& matches);
template <class Type>
Type* findShown(const juce::String& title = {})
{
    return dynamic_cast<Type*>(findShown(
        [&](juce::Component& c)
        { return dynamic_cast<Type*>(&c) != nullptr && (title.isEmpty() || c.getName() == title); }));
}

/** A command target that claims the given command ids and counts what it is asked to perform, standing in
    for the application's command table. Registers itself as the manager's first target. */
class StubCommandTarget : public juce::ApplicationCommandTarget
{
public:
    StubCommandTarget(juce::ApplicationCommandManager& manager, juce::Array<juce::CommandID> commands);
    ~StubCommandTarget() override;

    int timesInvoked(juce::CommandID id) const { return invoked.count(id) ? invoked.at(id) : 0; }
    /** Runs inside the invocation, so a test can check what happens synchronously. */
    std::function<void(juce::CommandID)> onInvoke;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& result) override { result.addArray(commands); }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

private:
    juce::ApplicationCommandManager& manager;
    juce::Array<juce::CommandID> commands;
    std::map<juce::CommandID, int> invoked;
};

/** Writes the component's pixels as "<name>.png" into the screenshots folder beside the test executable
    (kept with the build as an artefact to look at) and returns the file. */
juce::File writeScreenshot(juce::Component& component, const juce::String& name);

/** Runs the message loop until the condition holds or the time is up; true when it held. Animations and
    asynchronous updates run on the message loop, so GUI tests wait on it rather than sleep. */
bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 5000);

/** Runs the message loop for that long (for checks that something does NOT happen). */
void pumpFor(int milliseconds);

/** Closes every modal box and runs the message loop until none comes back: a box still on its way when a
    test ends (an error box of a page that failed late) would take the next test's mouse and keyboard. */
void closeModalBoxes();

/** Runs the message loop for that long as the program's own loop runs it: asleep until the next message.
    pumpFor wakes every millisecond to look for one, which alone costs a few per cent of a core; CPU shares
    of the message thread are measured with this one. */
void idleFor(int milliseconds);

/** True while the desktop's animator moves any component. */
bool isAnythingAnimating();
} // namespace orvane_test

#include "ServerPointer.h"
