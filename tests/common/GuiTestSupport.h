#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane_test
{
/** A window on the X server holding one component, so that focus, mouse and keys reach it as real events. */
class OnScreen
{
public:
    OnScreen(juce::Component& content, int width, int height);
    ~OnScreen();

    juce::Component& getWindow() { return window; }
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

    /** Off: pointer moves return at once, without running the message loop until the server's pointer has
        followed (for checks on what happens before queued updates run). */
    void setPointerSync(bool shouldSync) { syncPointer = shouldSync; }

    /** A key press sent through the peer to the component with the keyboard focus. */
    void key(const juce::KeyPress&);
    /** Typed text, one key press per character. */
    void type(const juce::String& text);

private:
    void send(juce::Point<float> position, juce::ModifierKeys mods);

    juce::Component window;
    juce::Point<float> last;
    juce::ModifierKeys buttons;
    bool syncPointer = true;
};
} // namespace orvane_test

namespace orvane_test
{
/** Runs the message loop until the condition holds or the time is up; true when it held. Animations and
    asynchronous updates run on the message loop, so GUI tests wait on it rather than sleep. */
bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 5000);

/** Runs the message loop for that long (for checks that something does NOT happen). */
void pumpFor(int milliseconds);

/** True while the desktop's animator moves any component. */
bool isAnythingAnimating();
} // namespace orvane_test
