#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

namespace oc
{
class CoreView;

/** The program's icon in the system tray; a left click opens or closes the mini-player popup beside it, a
    right click offers Show Orvane and Quit. The main window creates it while the tray setting is on.
    JUCE's own tray window is never given an image: on X11 it docks unreliably, so the icon is an XEmbed
    window of our own. [[ message_thread ]] */
class OVTrayIconComponent : public juce::SystemTrayIconComponent
{
public:
    static std::unique_ptr<OVTrayIconComponent> New(juce::Component& mainWindow, CoreView& coreView);

    /** The popup closed: the icon takes its normal look again. */
    virtual void closingPanel() = 0;
    /** The mini player leaves the core; called before the icon is deleted. */
    virtual void aboutToClose() = 0;
    /** Whether a tray shows the icon now (without one, the icon is no way back to a hidden window). */
    virtual bool isDocked() const = 0;

    /** The icon got a tray or lost it. */
    std::function<void(bool docked)> onDockedChanged;

    /** Whether a system tray runs to show the icon. */
    static bool isTrayAvailable();
};
} // namespace oc
