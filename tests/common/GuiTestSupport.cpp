#include "GuiTestSupport.h"

namespace orvane_test
{
namespace
{
// Outside a JUCE application, JUCE leaves Xlib's default error handler in place, and that one exits on
// the harmless errors of a server without a window manager (Xvfb). Counted as a standalone application,
// the tests get JUCE's own handlers, as the program does.
const bool standalone = []
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    return true;
}();

} // namespace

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
    const auto releasing =
        juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && !mods.isAnyMouseButtonDown();
    last = position;
    // The X event handler updates the global modifier state before it hands the event on; so do we.
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags(mods.getRawFlags());
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;

    const auto deliver = [&]
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };

    // The server's pointer goes there too: JUCE compares it with the last event and would otherwise send a
    // move back to where the real pointer is. Only while no button is held: the server's own motion events
    // carry its real (released) buttons and would end a simulated press or drag. Its motion events are
    // taken off the queue before a move or press goes in, and after a release.
    if (releasing)
        deliver();
    if (!mods.isAnyMouseButtonDown())
    {
        const auto target = peer->localToGlobal(position).roundToInt();
        juce::Desktop::setMousePosition(target);
        if (syncPointer)
        {
            pumpUntil([&] { return juce::Desktop::getMousePosition() == target; }, 500);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
    }
    if (!releasing)
        deliver();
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

namespace orvane_test
{
bool pumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void pumpFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool isAnythingAnimating()
{
    return juce::Desktop::getInstance().getAnimator().isAnimating();
}
} // namespace orvane_test
