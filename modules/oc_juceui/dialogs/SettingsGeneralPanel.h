#pragma once

#include <oc_juceui/dialogs/SettingsPage.h>

namespace oc
{
/** The "General" settings page: display, playback, lists and how the program shows itself on the
    desktop. The tray and taskbar toggles keep one of the two on, so the window can always be reached;
    without a running system tray the tray toggle is disabled with a note. [[ message_thread ]] */
class SettingsGeneralPanel : public SettingsPage
{
public:
    explicit SettingsGeneralPanel(bool trayAvailable);

private:
    void keepOneWayToTheWindow(bool trayChanged);

    bool trayAvailable;
    juce::ToggleButton* trayToggle = nullptr;
    juce::ToggleButton* taskbarToggle = nullptr;
    juce::Label trayNote;
};
} // namespace oc
