/*
 * Plays the tray's side of the X system tray protocol. The constructor shows a panel window, takes
 * the screen's tray selection and announces itself; dock requests then wait on this connection
 * until pump() reads them and moves the icon's window into the panel. Nothing is handled between
 * two calls of pump(), so code that waits for docking must keep calling it. The methods that
 * change something end with XSync, so the server has processed the change when they return.
 */
#include "FakeSystemTray.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane_test
{
namespace
{
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

// Scales one colour field of a pixel to 0 to 255. For mask 0xf800 the shift is 11 and the highest
// value 31, so a field of 16 gives 16 * 255 / 31 = 131. An empty mask gives 0, without an endless
// shift or a division by zero.
int channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && ((mask >> shift) & 1) == 0)
        ++shift;
    return mask == 0 ? 0 : (int) (((pixel & mask) >> shift) * 255 / (mask >> shift));
}
} // namespace

FakeSystemTray::FakeSystemTray(juce::Rectangle<int> bounds, int size) : iconSize(size)
{
    auto* d = XOpenDisplay(nullptr);
    jassert(d != nullptr);
    display = d;
    const auto screen = DefaultScreen(d);
    const auto root = RootWindow(d, screen);
    XSetWindowAttributes attributes{};
    // Keeps the window manager from moving or framing the panel, so the icon's screen position
    // follows from the bounds.
    attributes.override_redirect = True;
    attributes.background_pixel = background & 0xffffff;
    panel = XCreateWindow(d, root, bounds.getX(), bounds.getY(), (unsigned) bounds.getWidth(),
                          (unsigned) bounds.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, panel);
    const auto selection = XInternAtom(d, ("_NET_SYSTEM_TRAY_S" + juce::String(screen)).toRawUTF8(), False);
    opcodeAtom = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    // Ownership comes before the announcement, because clients answer it by looking up the
    // selection's owner.
    XSetSelectionOwner(d, selection, panel, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = root;
    ev.xclient.message_type = XInternAtom(d, "MANAGER", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = (long) selection;
    ev.xclient.data.l[2] = (long) panel;
    XSendEvent(d, root, False, StructureNotifyMask, &ev);
    XSync(d, False);
}

FakeSystemTray::~FakeSystemTray()
{
    XCloseDisplay(dpy(display));
}

void FakeSystemTray::pump()
{
    auto* d = dpy(display);
    while (XPending(d) > 0)
    {
        XEvent ev;
        XNextEvent(d, &ev);
        // In an opcode message, l[1] is the request, with 0 for docking, and l[2] the icon's
        // window.
        if (ev.type != ClientMessage || ev.xclient.message_type != opcodeAtom || ev.xclient.data.l[1] != 0)
            continue;
        icon = (unsigned long) ev.xclient.data.l[2];
        // A tray keeps the icon alive when it ends itself.
        XAddToSaveSet(d, icon);
        XReparentWindow(d, icon, panel, iconX, iconY);
        XResizeWindow(d, icon, (unsigned) iconSize, (unsigned) iconSize);
        XMapWindow(d, icon);
        XSync(d, False);
    }
}

void FakeSystemTray::moveTo(juce::Point<int> topLeft)
{
    XMoveWindow(dpy(display), panel, topLeft.x, topLeft.y);
    XSync(dpy(display), False);
}

void FakeSystemTray::takeFocus()
{
    XSetInputFocus(dpy(display), panel, RevertToParent, CurrentTime);
    XSync(dpy(display), False);
}

juce::Colour FakeSystemTray::iconPixel(int x, int y)
{
    auto* image = XGetImage(dpy(display), icon, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    const auto p = XGetPixel(image, 0, 0);
    const juce::Colour c((juce::uint8) channel(p, image->red_mask), (juce::uint8) channel(p, image->green_mask),
                         (juce::uint8) channel(p, image->blue_mask));
    XDestroyImage(image);
    return c;
}
} // namespace orvane_test
