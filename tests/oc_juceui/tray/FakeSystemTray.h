#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane_test
{
/** A minimal system tray on its own X connection, as a desktop panel runs one: it owns the tray selection
    of the screen (announced with a MANAGER message), docks the icon that asks, sizes it and shows it in its
    panel window. Deleting it closes the connection, as a tray that ends: the server hands the icon back
    to the root window. */
class FakeSystemTray
{
public:
    static constexpr juce::uint32 background = 0xff203040;

    FakeSystemTray(juce::Rectangle<int> panelBounds, int iconSize);
    ~FakeSystemTray();

    /** Handles the dock requests that arrived; call it while the message loop runs. */
    void pump();
    bool hasIcon() const { return icon != 0; }
    /** Moves the panel (and the docked icon with it) to that screen position. */
    void moveTo(juce::Point<int> topLeft);
    /** A pixel of the docked icon's window as the server shows it. */
    juce::Colour iconPixel(int x, int y);
    /** Takes the keyboard focus away from every other client. */
    void takeFocus();

    static constexpr int iconX = 4, iconY = 2;

private:
    void* display = nullptr;
    unsigned long panel = 0, icon = 0, opcodeAtom = 0;
    int iconSize;
};
} // namespace orvane_test
