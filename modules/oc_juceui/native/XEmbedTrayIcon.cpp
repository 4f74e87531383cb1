#include <oc_juceui/native/XEmbedTrayIcon.h>

// After JUCE: Xlib's macros (KeyPress, None, Bool...) would break JUCE's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace oc
{
namespace
{
constexpr long systemTrayRequestDock = 0;
constexpr long xembedMapped = 1;
constexpr int safetyPumpMilliseconds = 500;

Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

juce::String selectionName(Display* d)
{
    return "_NET_SYSTEM_TRAY_S" + juce::String(DefaultScreen(d));
}

/** Where a colour channel sits in the visual's pixels: its shift and its largest value. */
struct Channel
{
    explicit Channel(unsigned long m) : mask(m)
    {
        while (mask != 0 && ((mask >> shift) & 1) == 0)
            ++shift;
        max = mask >> shift;
    }
    int of(unsigned long pixel) const { return mask == 0 ? 0 : (int) (((pixel & mask) >> shift) * 255 / max); }
    unsigned long pixel(int value) const
    {
        return mask == 0 ? 0 : (((unsigned long) value * max / 255) << shift) & mask;
    }
    unsigned long mask, max = 0;
    int shift = 0;
};
} // namespace

XEmbedTrayIcon::XEmbedTrayIcon(const juce::String& windowName,
                               std::function<void(juce::Graphics&, juce::Rectangle<float>)> paint)
    : painter(std::move(paint))
{
    // JUCE's window system sets up the process's X error handlers; without them an error on this
    // connection (a window the tray just destroyed) would end the program.
    juce::ignoreUnused(juce::Desktop::getInstance().getDisplays());
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    display = d;
    root = RootWindow(d, DefaultScreen(d));
    selectionAtom = XInternAtom(d, selectionName(d).toRawUTF8(), False);
    managerAtom = XInternAtom(d, "MANAGER", False);
    opcodeAtom = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);

    XSetWindowAttributes attributes{};
    // The tray's own background shows through; the logo is painted over it.
    attributes.background_pixmap = ParentRelative;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask;
    window = XCreateWindow(d, root, 0, 0, (unsigned) width, (unsigned) height, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    parent = root;
    XStoreName(d, window, windowName.toRawUTF8());
    XClassHint classHint{const_cast<char*>("orvane"), const_cast<char*>("Orvane")};
    XSetClassHint(d, window, &classHint);
    // Without a size of its own some trays give the icon a width of one pixel.
    if (auto* hints = XAllocSizeHints())
    {
        hints->flags = PMinSize | PBaseSize;
        hints->min_width = hints->min_height = 16;
        hints->base_width = width;
        hints->base_height = height;
        XSetWMNormalHints(d, window, hints);
        XFree(hints);
    }
    const long info[2] = {0, xembedMapped};
    const auto infoAtom = XInternAtom(d, "_XEMBED_INFO", False);
    XChangeProperty(d, window, infoAtom, infoAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    // A tray that starts later announces itself to the root window with a MANAGER message.
    XSelectInput(d, root, StructureNotifyMask);
    requestDock();

    juce::LinuxEventLoop::registerFdCallback(ConnectionNumber(d), [this](int) { processEvents(); });
    // Xlib may have read our events into its queue while answering a request of ours; the fd then stays
    // quiet, so the queue is looked at now and then as well.
    startTimer(safetyPumpMilliseconds);
    processEvents();
}

XEmbedTrayIcon::~XEmbedTrayIcon()
{
    stopTimer();
    if (display == nullptr)
        return;
    auto* d = dpy(display);
    juce::LinuxEventLoop::unregisterFdCallback(ConnectionNumber(d));
    XDestroyWindow(d, window);
    XCloseDisplay(d);
}

bool XEmbedTrayIcon::isTrayRunning()
{
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    const auto owner = XGetSelectionOwner(d, XInternAtom(d, selectionName(d).toRawUTF8(), False));
    XCloseDisplay(d);
    return owner != None;
}

void XEmbedTrayIcon::requestDock()
{
    auto* d = dpy(display);
    XGrabServer(d);
    manager = XGetSelectionOwner(d, selectionAtom);
    if (manager != None)
        XSelectInput(d, manager, StructureNotifyMask); // its DestroyNotify says the tray went
    XUngrabServer(d);
    if (manager != None)
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = manager;
        ev.xclient.message_type = opcodeAtom;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = CurrentTime;
        ev.xclient.data.l[1] = systemTrayRequestDock;
        ev.xclient.data.l[2] = (long) window;
        XSendEvent(d, manager, False, NoEventMask, &ev);
    }
    XFlush(d);
}

void XEmbedTrayIcon::timerCallback()
{
    processEvents();
}

void XEmbedTrayIcon::processEvents()
{
    if (display == nullptr || pumping)
        return;
    const juce::ScopedValueSetter<bool> guard(pumping, true);
    auto* d = dpy(display);
    bool needsPaint = false;
    while (XPending(d) > 0)
    {
        XEvent ev;
        XNextEvent(d, &ev);
        switch (ev.type)
        {
            case ClientMessage:
                if (ev.xclient.window == root && ev.xclient.message_type == managerAtom &&
                    (unsigned long) ev.xclient.data.l[1] == selectionAtom)
                    requestDock();
                break;
            case DestroyNotify:
                if (ev.xdestroywindow.window == manager && manager != None)
                {
                    manager = None;
                    // Another tray may have taken over already.
                    requestDock();
                }
                break;
            case ReparentNotify:
                if (ev.xreparent.window == window)
                {
                    parent = ev.xreparent.parent;
                    // Shown again only by the map that follows (the tray's, or the server's); a map of
                    // the old place must not count for the new one.
                    mapped = false;
                    if (parent == root)
                    {
                        // Back on the root from a tray that went: never show as a window of its own.
                        XUnmapWindow(d, window);
                        XFlush(d);
                    }
                }
                break;
            case MapNotify:
                if (ev.xmap.window == window)
                    mapped = true, needsPaint = true;
                break;
            case UnmapNotify:
                if (ev.xunmap.window == window)
                    mapped = false;
                break;
            case ConfigureNotify:
                if (ev.xconfigure.window == window &&
                    (ev.xconfigure.width != width || ev.xconfigure.height != height))
                {
                    width = ev.xconfigure.width;
                    height = ev.xconfigure.height;
                    needsPaint = true;
                }
                break;
            case Expose:
                if (ev.xexpose.window == window && ev.xexpose.count == 0)
                    needsPaint = true;
                break;
            case ButtonPress:
                if (ev.xbutton.window == window)
                    pressedButton = (int) ev.xbutton.button;
                break;
            case ButtonRelease:
                if (ev.xbutton.window == window && (int) ev.xbutton.button == pressedButton)
                {
                    pressedButton = 0;
                    const bool inside = ev.xbutton.x >= 0 && ev.xbutton.y >= 0 && ev.xbutton.x < width &&
                                        ev.xbutton.y < height;
                    if (inside && onClick)
                        onClick((int) ev.xbutton.button, (ev.xbutton.state & ControlMask) != 0);
                }
                break;
            default:
                break;
        }
        updateDocked();
    }
    if (needsPaint)
        paintIcon();
}

void XEmbedTrayIcon::updateDocked()
{
    const bool now = mapped && parent != root && manager != None;
    if (now == docked)
        return;
    docked = now;
    if (onDockedChanged)
        onDockedChanged(docked);
}

juce::Rectangle<int> XEmbedTrayIcon::getScreenBounds() const
{
    if (display == nullptr || !docked)
        return {};
    auto* d = dpy(display);
    int x = 0, y = 0;
    Window child = None;
    XWindowAttributes attributes{};
    if (!XTranslateCoordinates(d, window, root, 0, 0, &x, &y, &child) ||
        !XGetWindowAttributes(d, window, &attributes))
        return {};
    return juce::Desktop::getInstance().getDisplays().physicalToLogical(
        juce::Rectangle<int>(x, y, attributes.width, attributes.height));
}

void XEmbedTrayIcon::repaint()
{
    if (display != nullptr && mapped)
        paintIcon();
}

void XEmbedTrayIcon::paintIcon()
{
    auto* d = dpy(display);
    if (!mapped || width <= 0 || height <= 0)
        return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window, &attributes) || attributes.map_state != IsViewable)
        return;
    XClearWindow(d, window);
    // The cleared window holds the tray's background: blend the logo over it.
    auto* pixels = XGetImage(d, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return;
    const Channel red(pixels->red_mask), green(pixels->green_mask), blue(pixels->blue_mask);
    juce::Image image(juce::Image::RGB, width, height, false);
    {
        juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto p = XGetPixel(pixels, x, y);
                data.setPixelColour(x, y, juce::Colour((juce::uint8) red.of(p), (juce::uint8) green.of(p),
                                                       (juce::uint8) blue.of(p)));
            }
    }
    {
        juce::Graphics g(image);
        if (painter)
            painter(g, juce::Rectangle<float>((float) width, (float) height));
    }
    {
        juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto c = data.getPixelColour(x, y);
                XPutPixel(pixels, x, y, red.pixel(c.getRed()) | green.pixel(c.getGreen()) | blue.pixel(c.getBlue()));
            }
    }
    auto gc = XCreateGC(d, window, 0, nullptr);
    XPutImage(d, window, gc, pixels, 0, 0, 0, 0, (unsigned) width, (unsigned) height);
    XFreeGC(d, gc);
    XDestroyImage(pixels);
    XFlush(d);
}
} // namespace oc
