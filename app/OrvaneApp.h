#pragma once

#include "demo/LocalDemo.h"
#include "platform/InstanceLock.h"
#include "platform/QuitSignals.h"
#include "platform/TestProbe.h"

#include <oc_juceui/general/MainAppWindow.h>
#include <oc_juceui/general/MediaKeyCommands.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/settings/Options.h>

#include <memory>
#include <optional>
#include <string>

/** The program: brings up the settings, the look, the folders, the engine's core view, the main window and
    its menus in order, takes them down again in reverse, and answers quit requests (also from signals), a
    second launch and start-up failures (a box naming the file and the reason, exit code 1).
    [[ message_thread ]] */
class OrvaneApp : public juce::JUCEApplication,
                  public oc::IOVCore::Listener,
                  public oc::ILibrary::Listener,
                  public oc::Options::Listener
{
public:
    OrvaneApp();
    ~OrvaneApp() override;

    const juce::String getApplicationName() override { return "Orvane Internet Radio Player"; }
    const juce::String getApplicationVersion() override { return ORVANE_VERSION; }
    /** The data folder's own lock decides (see InstanceLock): JUCE's lock is machine-wide. */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted(const juce::String&) override;

    void getAllCommands(juce::Array<juce::CommandID>&) override;
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform(const InvocationInfo&) override;

    void onCoreLibraryLoaded(oc::ILibrary::Ptr library) override;
    void onLibraryTrackSourceResumed(oc::OVTrackSource::Ptr) override;
    void onLibraryLoadFailed(juce::String message) override;
    void onOptionsChanged() override;

    juce::StringArray getMenuNames() const;
    void createMenu(juce::PopupMenu&, const juce::String& name);

    static OrvaneApp* getApp();

private:
    class MainMenuModel;
    class AsyncQuitRetrier;

    bool openSettings(const juce::File& dataFolder);
    /** Start-up goes on once the storage folder is usable (asked about, or moved, as needed). */
    void storageFolderSecured(bool usable);
    void bringUpWindow();
    void startApplication();
    void resumeApp();
    void closeModalCompsAndQuit();
    /** Start-up cannot go on: the reason on stderr and in a box, then the program ends with code 1. */
    void failStart(const juce::String& title, const juce::String& file, const juce::String& reason);
    void registerPlaceholderCommands();
    void saveSettings();

    oc::OVLookAndFeelLight lookAndFeel;
    std::unique_ptr<orvane::InstanceLock> instanceLock;
    std::unique_ptr<orvane::QuitSignals> quitSignals;
    std::unique_ptr<orvane::TestProbe> probe;
    std::unique_ptr<orvane_demo::LocalDemo> demo;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<oc::CoreView> coreView;
    oc::ILibrary::Ptr library;
    std::unique_ptr<oc::MainAppWindow> mainWindow;
    std::unique_ptr<MainMenuModel> menuModel;
    std::unique_ptr<oc::MediaKeyCommands> mediaKeys;
    std::optional<std::string> dataDirBeforeDemo;
    bool settingsOpen = false, quitting = false;
};
