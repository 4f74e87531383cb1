#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
/** A system-tray icon of our own on X11 (the XEmbed tray protocol), on a connection of its own to the X
    server. It asks the tray that owns the "_NET_SYSTEM_TRAY_S<screen>" selection to dock it, lets the tray
    map it and size it, paints at the size it is given, docks again whenever a tray appears (also one
    started after the program) and hides when its tray goes. Events are read when the connection has data
    for us, on the message thread, without a loop of their own. [[ message_thread ]] */
class XEmbedTrayIcon : private juce::Timer
{
public:
    /** painter: draws the icon into the given area over the tray's own background. */
    XEmbedTrayIcon(const juce::String& windowName,
                   std::function<void(juce::Graphics&, juce::Rectangle<float>)> painter);
    ~XEmbedTrayIcon() override;

    /** Whether a tray holds the icon and shows it. */
    bool isDocked() const { return docked; }
    /** The icon's bounds on the screen now, in the desktop's logical pixels; empty while not docked. */
    juce::Rectangle<int> getScreenBounds() const;
    /** Paints the icon again (after the look changed). */
    void repaint();

    /** A click on the icon: the X button number (1 left, 3 right) and whether Ctrl was held. */
    std::function<void(int button, bool withControl)> onClick;
    /** The icon was docked into a tray, or lost its tray. */
    std::function<void(bool docked)> onDockedChanged;

    /** Whether a system tray runs on the default display now. */
    static bool isTrayRunning();

private:
    void timerCallback() override;
    void requestDock();
    void processEvents();
    void updateDocked();
    void paintIcon();

    std::function<void(juce::Graphics&, juce::Rectangle<float>)> painter;
    void* display = nullptr; // the connection's Display*
    unsigned long window = 0, root = 0, manager = 0, parent = 0;
    unsigned long selectionAtom = 0, managerAtom = 0, opcodeAtom = 0;
    int width = 22, height = 22;
    int pressedButton = 0;
    bool mapped = false, docked = false, pumping = false;
};
} // namespace oc
