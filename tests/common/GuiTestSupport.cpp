#include "GuiTestSupport.h"

#include "ServerPointer.h"

#include <gtest/gtest.h>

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

/** A mouse event through the peer, as the X server would deliver it. */
void sendMouse(juce::ComponentPeer* peer, juce::Point<float> position, juce::ModifierKeys mods,
               bool syncPointer)
{
    const auto releasing =
        juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && !mods.isAnyMouseButtonDown();
    // The X event handler updates the global modifier state before it hands the event on; so do we.
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags(mods.getRawFlags());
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

void OnScreen::Window::paint(juce::Graphics& g)
{
    if (g.getClipBounds() == getLocalBounds())
        ++wholePaints;
}

void OnScreen::waitForExposure()
{
    pumpUntil([this] { return isViewableOnServer(window); }, 10000);
    // JUCE reads its connection only when the server writes to it: an exposure that its own requests already
    // took off the socket waits for the next event. A fresh exposure from the server wakes it; after its
    // paint and a quiet spell, nothing of the showing is left to paint.
    const auto beforeNudge = window.wholePaints;
    exposeOnServer(window);
    pumpUntil([&] { return window.wholePaints > beforeNudge; }, 5000);
    for (int spells = 0; spells < 20; ++spells)
    {
        const auto before = window.wholePaints;
        pumpFor(150);
        if (window.wholePaints == before)
            break;
    }
}

OnScreen::~OnScreen()
{
    moveAway();
    window.removeFromDesktop();
}

void OnScreen::send(juce::Point<float> position, juce::ModifierKeys mods)
{
    last = position;
    sendMouse(window.getPeer(), position, mods, syncPointer);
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
    pressAt(target, target.getLocalBounds().getCentre());
}

void OnScreen::release(juce::Component& target)
{
    releaseAt(target, target.getLocalBounds().getCentre());
}

void OnScreen::pressAt(juce::Component& target, juce::Point<int> local)
{
    moveTo(target, local);
    buttons = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    send(last, buttons);
}

void OnScreen::releaseAt(juce::Component& target, juce::Point<int> local)
{
    buttons = juce::ModifierKeys();
    send(window.getLocalPoint(&target, local).toFloat(), buttons);
}

void OnScreen::clickAt(juce::Component& target, juce::Point<int> local)
{
    pressAt(target, local);
    releaseAt(target, local);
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

void closeModalBoxes()
{
    auto* modals = juce::ModalComponentManager::getInstance();
    for (int round = 0; round < 100; ++round)
    {
        modals->cancelAllModalComponents();
        pumpFor(50);
        if (modals->getNumModalComponents() == 0)
            return;
    }
    ADD_FAILURE() << "a modal box kept coming back";
}

} // namespace orvane_test

namespace juce
{
// The program's loop (MessageManager::runDispatchLoop) is this call in a loop; it ends only on the quit
// message, which JUCE cannot take back, so the tests call the step itself.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane_test
{
void idleFor(int milliseconds)
{
    // The step sleeps until a message comes; the ticks of this timer end the wait in time.
    struct Tick : juce::Timer
    {
        void timerCallback() override {}
    } tick;
    tick.startTimer(juce::jmin(milliseconds, 250));
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

bool isAnythingAnimating()
{
    return juce::Desktop::getInstance().getAnimator().isAnimating();
}
} // namespace orvane_test

namespace orvane_test
{
namespace
{
void sendWheel(juce::ComponentPeer* peer, juce::Point<float> position, float deltaY)
{
    if (peer == nullptr)
        return;
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    // One notch of a real wheel under X, as JUCE's own X event handler reports it.
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, position,
                           juce::Time::currentTimeMillis(), details);
}
} // namespace

void OnScreen::rightClick(juce::Component& target)
{
    moveTo(target);
    buttons = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    send(last, buttons);
    buttons = juce::ModifierKeys();
    send(last, buttons);
}

void OnScreen::doubleClick(juce::Component& target)
{
    click(target);
    click(target);
}

void OnScreen::wheel(juce::Component& target, float deltaY)
{
    moveTo(target);
    sendWheel(window.getPeer(), last, deltaY);
}

//==================================================================================================
PeerInput::PeerInput(juce::Component& anyComponentInTheWindow)
    : topLevel(anyComponentInTheWindow.getTopLevelComponent())
{
}

void PeerInput::send(juce::Component& target, juce::ModifierKeys mods)
{
    if (topLevel == nullptr)
        return;
    const auto position = topLevel->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    sendMouse(topLevel->getPeer(), position, mods, true);
}

void PeerInput::click(juce::Component& target)
{
    send(target, {});
    send(target, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send(target, {});
}

void PeerInput::rightClick(juce::Component& target)
{
    send(target, {});
    send(target, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    send(target, {});
}

void PeerInput::doubleClick(juce::Component& target)
{
    click(target);
    click(target);
}

void PeerInput::wheel(juce::Component& target, float deltaY)
{
    send(target, {});
    if (topLevel != nullptr)
        sendWheel(topLevel->getPeer(),
                  topLevel->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat(), deltaY);
}

void PeerInput::key(const juce::KeyPress& k)
{
    if (topLevel != nullptr)
        if (auto* peer = topLevel->getPeer())
            peer->handleKeyPress(k);
}

void PeerInput::type(const juce::String& text)
{
    for (auto c : text)
        key(juce::KeyPress(c, juce::ModifierKeys(), c));
}

//==================================================================================================
juce::Component* topmostModal()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}

namespace
{
juce::Component* findIn(juce::Component& c, const std::function<bool(juce::Component&)>& matches)
{
    // Later children lie in front of earlier ones.
    for (int i = c.getNumChildComponents(); --i >= 0;)
        if (auto* found = findIn(*c.getChildComponent(i), matches))
            return found;
    return c.isShowing() && matches(c) ? &c : nullptr;
}
} // namespace

juce::Component* findShown(const std::function<bool(juce::Component&)>& matches)
{
    auto& desktop = juce::Desktop::getInstance();
    // The desktop keeps its windows back to front.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i))
            if (auto* found = findIn(*window, matches))
                return found;
    return nullptr;
}

//==================================================================================================
StubCommandTarget::StubCommandTarget(juce::ApplicationCommandManager& m, juce::Array<juce::CommandID> ids)
    : manager(m), commands(std::move(ids))
{
    manager.registerAllCommandsForTarget(this);
    manager.setFirstCommandTarget(this);
}

StubCommandTarget::~StubCommandTarget()
{
    manager.setFirstCommandTarget(nullptr);
    for (auto id : commands)
        manager.removeCommand(id);
}

void StubCommandTarget::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    info.setInfo("Command " + juce::String::toHexString(id), {}, "Test", 0);
}

bool StubCommandTarget::perform(const InvocationInfo& info)
{
    ++invoked[info.commandID];
    if (onInvoke)
        onInvoke(info.commandID);
    return true;
}

//==================================================================================================
juce::File writeScreenshot(juce::Component& component, const juce::String& name)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("screenshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream(image, out);
    return file;
}
} // namespace orvane_test
