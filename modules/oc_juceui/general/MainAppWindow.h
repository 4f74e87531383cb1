#pragma once

#include <oc_juceui/dialogs/UpdateDialogLauncher.h>
#include <oc_juceui/general/ForegroundDebouncer.h>
#include <oc_juceui/general/MainPanel.h>
#include <oc_juceui/tray/OVTrayIconComponent.h>

#include <oc_basics/settings/Options.h>

#include <memory>

namespace oc
{
/** The program's one document window: the main panel as content, the application's window commands, its
    own size and position kept in the settings (saved at most every two seconds while it moves), and the
    foreground state told to the engine once a focus change has settled, and the tray icon while its setting
    is on. Closing hides the window while the tray icon is docked (the icon brings it back); otherwise the
    close button quits. [[ message_thread ]] */
class MainAppWindow : public juce::DocumentWindow,
                      public juce::ApplicationCommandTarget,
                      public Options::Listener,
                      private juce::FocusChangeListener
{
public:
    static constexpr int defaultWidth = 1024;
    static constexpr int defaultHeight = 750;
    static constexpr int saveIntervalMilliseconds = 2000;

    MainAppWindow(juce::ApplicationCommandManager& commands, CoreView& coreView);
    ~MainAppWindow() override;

    /** Stores the window state, leaves the engine and closes the panels; called before the quit. */
    void aboutToClose();
    /** Opens the quick start after the events being handled now (the command 0x203020). */
    void showQuickstart();

    MainPanel& getMainPanel() { return *mainPanel; }
    /** Null while the tray setting is off. */
    OVTrayIconComponent* getTrayIcon() { return trayIcon.get(); }
    /** The window's bounds without a saved state: 1024 x 750 centred, fitted into that work area. */
    static juce::Rectangle<int> defaultBounds(juce::Rectangle<int> workArea);
    /** The bounds a saved state gives ("x y w h" of the window's inside), fitted into the work area; the
        default bounds for a state that cannot be read. */
    static juce::Rectangle<int> restoredBounds(const juce::String& state, juce::Rectangle<int> workArea);
    /** The state saved for these bounds. */
    static juce::String stateOf(juce::Rectangle<int> bounds) { return bounds.toString(); }

    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;
    void moved() override;
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override;

    void onOptionsChanged() override;

private:
    class StateSaver : public juce::Timer
    {
    public:
        explicit StateSaver(MainAppWindow& w) : window(w) {}
        void timerCallback() override;
        MainAppWindow& window;
    };

    void storeState();
    /** Creates or deletes the tray icon as the setting says. */
    void updateTrayIcon();
    void trayIconDockChanged(bool docked);
    /** The program's keys (Ctrl+Q above all) also work while one of its dialogs has the focus. */
    void globalFocusChanged(juce::Component* focused) override;
    void askForName(const juce::String& titleKey, const juce::String& messageKey,
                    std::function<void(const juce::String&)> create);

    juce::ApplicationCommandManager& commands;
    CoreView& coreView;
    MainPanel* mainPanel = nullptr;
    juce::TooltipWindow tooltips{nullptr, 700};
    ForegroundDebouncer foreground;
    std::unique_ptr<UpdateDialogLauncher> updates;
    std::unique_ptr<OVTrayIconComponent> trayIcon;
    StateSaver stateSaver{*this};
    juce::Array<juce::Component::SafePointer<juce::Component>> dialogsWithKeys;
    bool statePending = false, restoring = true, closed = false;
};
} // namespace oc
