#include "ServerPointer.h"

#include "GuiTestSupport.h"

#include <optional>
#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvane_test
{
namespace
{
/** A connection of our own to the test's X server; the test extension's events are the server's, so they
    reach JUCE's connection as any user input would. */
Display* serverDisplay()
{
    static Display* const display = []
    {
        auto* d = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (d == nullptr || !XTestQueryExtension(d, &event, &error, &major, &minor))
            throw std::runtime_error("the X server offers no test extension for the server pointer");
        return d;
    }();
    return display;
}

/** The screen position JUCE last saw in a mouse event of any component. */
struct LastMouseEvent : juce::MouseListener
{
    LastMouseEvent() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~LastMouseEvent() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseMove(const juce::MouseEvent& e) override { seen = e.getScreenPosition(); }
    void mouseDrag(const juce::MouseEvent& e) override { seen = e.getScreenPosition(); }
    void mouseEnter(const juce::MouseEvent& e) override { seen = e.getScreenPosition(); }
    std::optional<juce::Point<int>> seen;
};
} // namespace

ServerPointer::ServerPointer()
{
    serverDisplay();
}

ServerPointer::~ServerPointer()
{
    if (held)
        release();
}

void ServerPointer::moveTo(juce::Component& target, juce::Point<int> local)
{
    moveToScreen(target.localPointToGlobal(local));
}

void ServerPointer::moveToScreen(juce::Point<int> screen)
{
    const auto physical =
        juce::Desktop::getInstance().getDisplays().logicalToPhysical(screen.toFloat()).roundToInt();
    LastMouseEvent events;
    auto* display = serverDisplay();
    XTestFakeMotionEvent(display, -1, physical.x, physical.y, CurrentTime);
    XSync(display, False);
    // Outside every window of ours (and with no button held) no component hears of the move.
    const auto heard = held || juce::Desktop::getInstance().findComponentAt(screen) != nullptr;
    if (!heard || !pumpUntil([&] { return events.seen == screen; }, 2000))
        pumpFor(20);
}

void ServerPointer::press()
{
    auto* display = serverDisplay();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    held = true;
    pumpUntil([] { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }, 2000);
}

void ServerPointer::release()
{
    auto* display = serverDisplay();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    held = false;
    pumpUntil([] { return !juce::Desktop::getInstance().getMainMouseSource().isDragging(); }, 2000);
}

bool isViewableOnServer(juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return false;
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XWindowAttributes attributes{};
    return XGetWindowAttributes(serverDisplay(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void exposeOnServer(juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return;
    auto* display = serverDisplay();
    XClearArea(display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), 0, 0, 0, 0, True);
    XSync(display, False);
}

void dragAndDrop(juce::Component& source, juce::Point<int> from, juce::Component& target, juce::Point<int> to)
{
    const auto start = source.localPointToGlobal(from);
    const auto end = target.localPointToGlobal(to);
    ServerPointer pointer;
    pointer.moveToScreen(start);
    pointer.press();
    // A few small steps first, so the source sees a drag beyond JUCE's threshold while still over itself,
    // then across to the target in steps, as a hand's drag goes.
    for (auto step : {2, 4, 8})
        pointer.moveToScreen(start + juce::Point<int>(step, step / 2));
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i)
        pointer.moveToScreen(start + (end - start) * i / steps);
    pointer.release();
}

void dragAndDrop(juce::Component& source, juce::Component& target)
{
    dragAndDrop(source, source.getLocalBounds().getCentre(), target, target.getLocalBounds().getCentre());
}
} // namespace orvane_test
