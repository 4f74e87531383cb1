#include "OnScreen.h"

namespace orvane_test
{
OnScreen::OnScreen(juce::Component& content, int width, int height)
{
    // Away from the screen's corner, so the pointer can be parked outside the window.
    window.setBounds(100, 100, width + 40, height + 40);
    window.addAndMakeVisible(content);
    content.setBounds(20, 20, width, height);
    window.addToDesktop(0);
    window.setVisible(true);
}

OnScreen::~OnScreen()
{
    moveAway();
    window.removeFromDesktop();
}

void OnScreen::send(juce::Point<float> position, juce::ModifierKeys mods)
{
    last = position;
    // The X event handler updates the global modifier state before it hands the event on; so do we.
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags(mods.getRawFlags());
    if (auto* peer = window.getPeer())
    {
        // The server's pointer goes there too: JUCE compares it with the last event and would otherwise
        // send a move back to where the real pointer is.
        juce::Desktop::setMousePosition(peer->localToGlobal(position).roundToInt());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
}

void OnScreen::moveTo(juce::Component& target, juce::Point<int> local)
{
    send(window.getLocalPoint(&target, local).toFloat(), buttons);
}

void OnScreen::moveAway()
{
    // Outside the window: the input source leaves every component.
    send({-90.0f, -90.0f}, buttons);
}

void OnScreen::press(juce::Component& target)
{
    moveTo(target);
    buttons = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    send(last, buttons);
}

void OnScreen::release(juce::Component& target)
{
    buttons = juce::ModifierKeys();
    send(window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat(), buttons);
}

void OnScreen::click(juce::Component& target)
{
    press(target);
    release(target);
}

void OnScreen::dragTo(juce::Component& target, juce::Point<int> local)
{
    send(window.getLocalPoint(&target, local).toFloat(), buttons);
}

void OnScreen::key(const juce::KeyPress& k)
{
    if (auto* peer = window.getPeer())
        peer->handleKeyPress(k);
}

void OnScreen::type(const juce::String& text)
{
    for (auto c : text)
        key(juce::KeyPress(c, juce::ModifierKeys(), c));
}
} // namespace orvane_test
