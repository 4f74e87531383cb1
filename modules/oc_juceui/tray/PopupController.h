#pragma once

#include <oc_juceui/general/ForegroundDebouncer.h>
#include <oc_juceui/tray/OVTrayPopup.h>

#include <functional>

namespace oc
{
/** Opens and closes the tray popup. Each opening takes the icon's bounds as they are then and puts the
    popup beside the icon on the side with room, inside the work area of the display that holds the icon.
    The popup closes on Escape and when the program loses the focus (once that has settled, and not while
    a modal component is open, so a dialog opened from the mini player keeps it). The focus is asked of the
    window system while the popup shows: JUCE's own account of it misses losses of the borderless popup
    window on X11. [[ message_thread ]] */
class PopupController : private juce::Timer
{
public:
    /** closing: told on every close, whatever closed it (the icon goes back to its normal look). */
    PopupController(juce::Component& content, std::function<void()> closing);
    ~PopupController() override;

    bool hasActivePopup() const { return active; }
    /** Only a change acts: true opens the popup beside the icon at statusBarRect, false closes it. */
    void setHasActivePopup(bool shouldBeActive, juce::Rectangle<int> statusBarRect = {});
    /** Whether the popup closed by itself (Escape, focus loss) within that time: a click on the icon that
        took the focus away must not open it again at once. */
    bool closedByItselfWithin(int milliseconds) const;

    OVTrayPopup& getPopup() { return popup; }

    /** Where a popup of that size goes for an icon at statusBarRect: below or above the icon (whichever
        has room, below first), else right or left of it, centred on the icon along the other axis and kept
        inside the work area. */
    static juce::Rectangle<int> popupBounds(juce::Rectangle<int> statusBarRect, juce::Rectangle<int> workArea,
                                            int width = OVTrayPopup::popupWidth,
                                            int height = OVTrayPopup::popupHeight);
    /** The work area (desktop minus panels) of the display that holds the icon. */
    static juce::Rectangle<int> workAreaAround(juce::Rectangle<int> statusBarRect);

private:
    void openPopup(juce::Rectangle<int> statusBarRect);
    void closePopup(bool byItself);
    void timerCallback() override;
    /** Whether one of the program's windows holds the keyboard focus now. */
    static bool programHasFocus();

    static constexpr int focusCheckMilliseconds = 50;

    OVTrayPopup popup;
    std::function<void()> closing;
    bool active = false, hadFocus = false;
    juce::uint32 closedByItselfAt = 0, focusLostAt = 0;
};
} // namespace oc
