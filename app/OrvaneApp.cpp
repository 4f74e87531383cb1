/*
 * Takes the desktop program from launch to exit as a chain of callbacks. initialise opens the
 * settings under the data folder's lock, moves to the local demo if asked, and starts the folder
 * questions; their answer brings up the window objects and opens the library, the loaded library
 * resumes the last source, and only then does the window show. Settings, demo, folder or library
 * failures end in failStart. A quit request sets a flag that later callbacks check, then retries
 * until no modal component is left. shutdown tests which parts exist, since it can follow an
 * unfinished start.
 */
#include "OrvaneApp.h"

#include "platform/DisplayLoss.h"

#include <oc_juceui/general/AppCommands.h>
#include <oc_juceui/general/ModalDismissal.h>
#include <oc_juceui/general/StorageFolderSetup.h>

#include <oc_core/providers/VoteProvider.h>

#include <oc_basics/audio/FFmpegCommon.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/PlatformFolders.h>

#include <cstdio>

namespace
{
// Gives the token after the name, or an empty string if the name is missing or comes last. Quotes
// are removed here because initialise splits the command line with the quote marks kept, so a
// quoted path with spaces arrives as one token.
juce::String argumentAfter(const juce::StringArray& args, const juce::String& name)
{
    const auto i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].unquoted() : juce::String();
}
} // namespace

/** The window's menu bar, built from the commands so that their names, keys and states show as they are. */
class OrvaneApp::MainMenuModel : public juce::MenuBarModel
{
public:
    juce::StringArray getMenuBarNames() override
    {
        // Null when there is no application object; the bar is then simply empty.
        auto* app = OrvaneApp::getApp();
        return app != nullptr ? app->getMenuNames() : juce::StringArray();
    }
    // The menu is found by its name and not by its index, so the names have to be the ones
    // getMenuNames() returned.
    juce::PopupMenu getMenuForIndex(int, const juce::String& name) override
    {
        juce::PopupMenu menu;
        if (auto* app = OrvaneApp::getApp())
            app->createMenu(menu, name);
        return menu;
    }
    // Nothing to do: the entries are command items, which the command manager carries out itself.
    void menuItemSelected(int, int) override {}
};

/** Tries the quit again every half second while modal components are left. */
class OrvaneApp::AsyncQuitRetrier : public juce::Timer
{
public:
    // Owned by nobody: it is created with new and deletes itself on its first tick.
    AsyncQuitRetrier() { startTimer(500); }
    void timerCallback() override
    {
        // The object is gone before the next attempt, which may create a new retrier. After the
        // delete no member may be touched; getApp() is static, so the call is allowed.
        stopTimer();
        delete this;
        if (auto* app = OrvaneApp::getApp())
            app->closeModalCompsAndQuit();
    }
};

// Constructor and destructor are defined here because MainMenuModel, held by a unique_ptr, is an
// incomplete type in the header.
OrvaneApp::OrvaneApp() = default;
OrvaneApp::~OrvaneApp() = default;

OrvaneApp* OrvaneApp::getApp()
{
    return dynamic_cast<OrvaneApp*>(juce::JUCEApplicationBase::getInstance());
}

void OrvaneApp::initialise(const juce::String& commandLine)
{
    juce::StringArray args;
    args.addTokens(commandLine, true);
    // Without an X server JUCE carries on with no screen at all, and the first window placed would crash.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        // No box can be shown without a screen, so the reason goes to stderr only and failStart
        // isn't used.
        const char* display = getenv("DISPLAY");
        std::fprintf(stderr, "orvane: can't open the display \"%s\"\n", display != nullptr ? display : "");
        setApplicationReturnValue(1);
        quit();
        return;
    }
    probe = orvane::TestProbe::fromEnvironment();
    // Installed first, so that even a start-up failure box is drawn in the program's look.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    oc::OCHttp::Init();
    oc::FFmpegCommon::Init();
    // A system language such as de_AT selects German, every other one English. The same choice
    // goes into the settings further down, once it is settled which settings are in use.
    const auto language = oc::Resources::SystemLanguage().startsWithIgnoreCase("de") ? "de" : "en";
    oc::Resources::InstallTranslations(language);

    auto dataFolder = oc::PlatformFolders::dataFolder();
    // False means that openSettings has already arranged the end of the program, by a message box
    // or a quiet quit, so there is only the return left.
    if (!openSettings(dataFolder))
        return;
    // Without a station directory configured the program runs on the local demo, in a folder of its own.
    const auto demoFolder = argumentAfter(args, "--demo-folder");
    if (oc::Options::HomePageUrl().isEmpty() && demoFolder.isNotEmpty())
    {
        // The regular settings were opened just to learn that no directory is configured. They are
        // closed and their lock is released before the demo's are opened. The flag has to drop
        // too, or a failure in the second openSettings would let shutdown save and close settings
        // that aren't open.
        oc::Options::Close();
        settingsOpen = false;
        instanceLock.reset();
        // A relative path counts from the working directory: "demo" started in /tmp gives
        // /tmp/demo, with the settings in /tmp/demo/data.
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(demoFolder);
        dataFolder = folder.getChildFile("data");
        // Remembered for shutdown, which puts it back. An unset variable leaves the optional
        // empty, which is different from a variable set to an empty string.
        if (const char* inherited = getenv("ORVANE_DATA_DIR"))
            dataDirBeforeDemo = inherited;
        setenv("ORVANE_DATA_DIR", dataFolder.getFullPathName().toRawUTF8(), 1);
        if (!openSettings(dataFolder))
            return;
        // Started after the second openSettings, so that the changes below go into the demo's
        // settings and not the user's. start() blocks until the programme is made and the servers
        // have been launched.
        demo = std::make_unique<orvane_demo::LocalDemo>();
        if (!demo->start(folder, [](const juce::String& line) { std::printf("%s\n", line.toRawUTF8()); }))
        {
            failStart("Orvane cannot start", folder.getFullPathName(), "The local demo did not start.");
            return;
        }
        oc::Options::HomePageUrl(demo->directoryUrl());
        orvane_demo::LocalDemo::keepEveryRecording();
        // The rows are written straight into the database file, before the core opens it in
        // startApplication().
        orvane_demo::LocalDemo::addStationsToLibrary(oc::Options::DatabaseFile());
    }
    oc::Options::Lang(language);

    // A signal during the folder questions ends the program as one does later.
    quitSignals = std::make_unique<orvane::QuitSignals>([this](int) { systemRequestedQuit(); });
    juce::String error;
    // A failure here is reported and start-up goes on: this program works, but a second launch
    // can't bring its window forward.
    if (!instanceLock->listen([this] { anotherInstanceStarted({}); }, error))
        std::fprintf(stderr, "orvane: a second start cannot reach this one: %s\n", error.toRawUTF8());
    // The folder questions and a requested move come as boxes of their own; the rest follows their answer.
    oc::StorageFolderSetup::secureStorageFolder([this](bool usable) { storageFolderSecured(usable); });
}

void OrvaneApp::storageFolderSecured(bool usable)
{
    // A quit while the boxes were open dismissed them; nothing more comes up.
    if (quitting)
        return;
    if (!usable)
    {
        // The sentence about writing to support is left out when no address is set.
        const auto support = oc::Options::SupportEmail();
        failStart("Can't open media folder", oc::Options::StorageDirectory().getFullPathName(),
                  "Orvane does not have read / write access to a valid media folder. " +
                      (support.isNotEmpty() ? "Please write to " + support + " to fix this. " : juce::String()) +
                      "Orvane is quitting now.");
        return;
    }
    // The window comes up right after this call, without waiting for an answer about the export
    // folder.
    oc::StorageFolderSetup::secureExportFolder();
    bringUpWindow();
}

void OrvaneApp::bringUpWindow()
{
    // Created first, because the core view and the window are both given it; shutdown releases it
    // after them.
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    coreView = demo != nullptr
                   ? std::make_unique<oc::CoreView>(commandManager.get(),
                                                    oc::INetworkReachabilityProvider::New(
                                                        std::make_unique<orvane_demo::LoopbackMonitor>()))
                   : std::make_unique<oc::CoreView>(commandManager.get());
    // Registered before the library is opened at the end of this method, so that its loading is
    // not missed.
    coreView->getCore().addListener(this, *coreView);
    mainWindow = std::make_unique<oc::MainAppWindow>(*commandManager, *coreView);
    if (demo != nullptr)
        mainWindow->setName(getApplicationName() + " (demo)");
    // The order counts: the program's own commands first, then placeholders for those still
    // missing, then the menu that lists them. The key mappings are reset last, because that reads
    // the default keys of the commands registered by then.
    commandManager->registerAllCommandsForTarget(this);
    registerPlaceholderCommands();
    menuModel = std::make_unique<MainMenuModel>();
    // Watching the manager lets the menu bar follow changes in the commands' states.
    menuModel->setApplicationCommandManagerToWatch(commandManager.get());
    mainWindow->setMenuBar(menuModel.get());
    commandManager->getKeyMappings()->resetToDefaultMappings();
    // The transport panel first: the top panel in its place would leave the playback commands (Space, the
    // Controls menu, the media keys) without a target.
    commandManager->setFirstCommandTarget(mainWindow->getMainPanel().getFirstCommandTarget());

    // The handler stores the window's bounds and saves at once, without relying on shutdown. It
    // checks the window because it stays installed after shutdown has destroyed it.
    orvane::DisplayLoss::install(
        [this]
        {
            if (mainWindow != nullptr)
                oc::Options::WindowState(oc::MainAppWindow::stateOf(mainWindow->getBounds()));
            saveSettings();
        });
    // From here on a change of an option leads to a save through onOptionsChanged().
    oc::Options::addListener(this, coreView.get());
    startApplication();
}

// Returns true only with the lock held and the settings loaded. On false the program is already on
// its way out and the caller must just return. It runs a second time when the demo takes over.
bool OrvaneApp::openSettings(const juce::File& dataFolder)
{
    if (!oc::PlatformFolders::createPrivateFolder(dataFolder))
    {
        failStart("Orvane cannot start", dataFolder.getFullPathName(), "The data folder cannot be created.");
        return false;
    }
    // The lock comes before Options::Init, so that two running programs don't open the same
    // settings together.
    instanceLock = std::make_unique<orvane::InstanceLock>(dataFolder);
    juce::String error;
    switch (instanceLock->acquire(error))
    {
        case orvane::InstanceLock::Result::anotherRunning:
            // The running program shows its window; this one ends quietly.
            instanceLock.reset();
            // A second launch is not an error, so it ends with code 0 and without a box.
            setApplicationReturnValue(0);
            quit();
            return false;
        case orvane::InstanceLock::Result::failed:
            failStart("Orvane cannot start", dataFolder.getFullPathName(), error);
            return false;
        case orvane::InstanceLock::Result::acquired:
            break;
    }
    try
    {
        oc::Options::Init("Orvane for Linux", ORVANE_VERSION, ORVANE_BUILD);
        // Set right after Init, so that shutdown still closes the settings if the upgrade or the
        // load throws.
        settingsOpen = true;
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
    }
    catch (const std::exception& e)
    {
        failStart("Orvane cannot start", dataFolder.getChildFile("Orvane.db").getFullPathName(), e.what());
        return false;
    }
    return true;
}

void OrvaneApp::failStart(const juce::String& title, const juce::String& file, const juce::String& reason)
{
    std::fprintf(stderr, "orvane: %s: %s: %s\n", title.toRawUTF8(), file.toRawUTF8(), reason.toRawUTF8());
    std::fflush(stderr);
    // Set before the box opens, so that a signal which ends the program while the box is up gives
    // code 1 as well.
    setApplicationReturnValue(1);
    // The box is asynchronous: this method returns at once and the program quits when the box is
    // dismissed. Callers therefore have to return after failStart and not carry on.
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title,
                                           file + "\n\n" + reason, "OK", nullptr,
                                           juce::ModalCallbackFunction::create([](int) { quit(); }));
    // An early failure comes before initialise has installed the signal handling; without this a
    // signal would not go through the orderly quit while the box waits.
    if (quitSignals == nullptr)
        quitSignals = std::make_unique<orvane::QuitSignals>([this](int) { systemRequestedQuit(); });
}

void OrvaneApp::startApplication()
{
    // The outcome comes back later, through onCoreLibraryLoaded or onLibraryLoadFailed.
    coreView->getCore().openLibrary(oc::Options::DatabaseFile().getFullPathName());
}

// A repeated notice of the same library is ignored. For a different one the listener moves over,
// so that the old library no longer calls in; null just lets go of the old one.
void OrvaneApp::onCoreLibraryLoaded(oc::ILibrary::Ptr loaded)
{
    if (loaded == library)
        return;
    if (library != nullptr)
        library->removeListener(this);
    library = loaded;
    if (library == nullptr)
        return;
    library->addListener(this, *coreView);
    resumeApp();
}

void OrvaneApp::resumeApp()
{
    library->startPurgingTimer();
    // The window is still hidden at this point; onLibraryTrackSourceResumed shows it.
    library->resumeLastTrackSource(oc::Options::ResumePlaybackOnStartup(),
                                   oc::Options::CurrentTrackSourceLive(),
                                   oc::Options::CurrentTrackSourceSplitStream());
}

void OrvaneApp::onLibraryTrackSourceResumed(oc::OVTrackSource::Ptr)
{
    // A quit may have been requested while the library was loading; the window must not appear
    // then.
    if (mainWindow == nullptr || quitting)
        return;
    mainWindow->setVisible(true);
    mainWindow->toFront(true);
    if (auto* tracker = coreView->getActivityTracker())
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display != nullptr)
            tracker->setTrackingInfo(display->totalArea.getWidth(), display->totalArea.getHeight());
        tracker->trackPageView("home", {});
    }
    // This callback can come more than once, but the media keys are set up just the first time.
    if (mediaKeys == nullptr)
    {
        mediaKeys = std::make_unique<oc::MediaKeyCommands>(*coreView);
        mediaKeys->start();
    }
    // The first run shows the welcome and skips the update check; later runs check, provided there
    // is an updater that may ask.
    if (!oc::Options::DidRunOnce())
    {
        // Stored at once: a crash or a kill before the quit must not offer the welcome again.
        oc::Options::DidRunOnce(true);
        saveSettings();
        mainWindow->showQuickstart();
    }
    else if (auto* updater = coreView->getCore().getAppUpdater();
             updater != nullptr && updater->isAskUserPermitted())
    {
        // An offer comes up through the window's update launcher; a failed check says nothing.
        updater->checkForUpdate();
    }
}

void OrvaneApp::onLibraryLoadFailed(juce::String message)
{
    failStart("Orvane cannot start", oc::Options::DatabaseFile().getFullPathName(), message);
}

void OrvaneApp::onOptionsChanged()
{
    saveSettings();
}

void OrvaneApp::saveSettings()
{
    // Does nothing before Options::Init has succeeded or after the settings are closed. An
    // exception ends here as a line on stderr, because the callers are callbacks and shutdown,
    // which have to go on.
    if (!settingsOpen)
        return;
    try
    {
        oc::Options::Save();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "orvane: the settings could not be saved: %s\n", e.what());
    }
}

void OrvaneApp::systemRequestedQuit()
{
    // Set before anything is dismissed: closing the folder questions can call
    // storageFolderSecured, which must then not bring up a window.
    quitting = true;
    if (mediaKeys != nullptr)
        mediaKeys->aboutToClose();
    if (mainWindow != nullptr)
        mainWindow->aboutToClose();
    closeModalCompsAndQuit();
}

void OrvaneApp::closeModalCompsAndQuit()
{
    // Quits only once nothing modal is left to dismiss. Otherwise the retrier comes back here
    // after 500 ms, which gives the dismissed boxes time to unwind through the message loop first.
    if (oc::ModalDismissal::dismissForQuit() == 0)
        quit();
    else
        new AsyncQuitRetrier();
}

void OrvaneApp::anotherInstanceStarted(const juce::String&)
{
    // The false makes the command run within this call. Without a command manager the start is
    // still at the folder questions, and the open box is brought forward instead.
    if (commandManager != nullptr)
        commandManager->invokeDirectly(oc::AppCommands::showWindow, false);
    else if (auto* question = juce::Component::getCurrentlyModalComponent())
        question->toFront(true); // still asking about the folders: no window yet
}

void OrvaneApp::shutdown()
{
    // Listeners are removed before anything is destroyed, so that no late event reaches a
    // half-dismantled program.
    if (library != nullptr)
        library->removeListener(this);
    library = nullptr;
    if (coreView != nullptr)
        coreView->getCore().removeListener(this);
    oc::Options::removeListener(this);
    if (mediaKeys != nullptr)
        mediaKeys->aboutToClose();
    // The media keys and the window were built on the core view, so they go before it.
    mediaKeys.reset();
    // The window has to let go of the menu model before the model is destroyed.
    if (mainWindow != nullptr)
        mainWindow->setMenuBar(nullptr);
    menuModel.reset();
    mainWindow.reset();
    // The core is stopped while its view still exists; the command manager follows only after
    // both.
    if (coreView != nullptr)
        coreView->getCore().shutdown();
    coreView.reset();
    commandManager.reset();
    // The default look points to a member of this object, so it is cleared before that member
    // goes.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    // The last save comes after the window and the core are gone, so it includes what they changed
    // while closing.
    if (settingsOpen)
    {
        saveSettings();
        oc::Options::Close();
        settingsOpen = false;
    }
    quitSignals.reset();
    probe.reset();
    // Released only after the settings are closed, so that a new start can't get hold of them too
    // early.
    instanceLock.reset();
    if (demo != nullptr)
    {
        // A restart chooses its data folder as this start did, and so finds the demo again.
        if (dataDirBeforeDemo.has_value())
            setenv("ORVANE_DATA_DIR", dataDirBeforeDemo->c_str(), 1);
        else
            unsetenv("ORVANE_DATA_DIR");
    }
    // The demo's servers are stopped once the engine that was using them is gone.
    demo.reset();
    oc::FFmpegCommon::Cleanup();
    oc::OCHttp::Cleanup();
}

void OrvaneApp::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    JUCEApplication::getAllCommands(commands);
    commands.addArray({oc::AppCommands::newPersonalRadio, oc::AppCommands::newPlaylist,
                       oc::AppCommands::personalRadioQuickstart, oc::AppCommands::showWindow,
                       oc::AppCommands::minimise});
}

void OrvaneApp::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // IDs that AppCommands doesn't know, such as JUCE's own quit, are described by the base class.
    if (!oc::AppCommands::describe(id, info))
        JUCEApplication::getCommandInfo(id, info);
}

bool OrvaneApp::perform(const InvocationInfo& invocation)
{
    // The window gets the first try; what it doesn't handle, or what comes while there is no
    // window, goes to the base class.
    if (mainWindow != nullptr && mainWindow->perform(invocation))
        return true;
    return JUCEApplication::perform(invocation);
}

void OrvaneApp::registerPlaceholderCommands()
{
    // Playback commands belong to the transport panel, which registers them with their real state when it
    // exists; until then the menu lists them, disabled.
    for (auto id :
         {oc::AppCommands::playPause, oc::AppCommands::stop, oc::AppCommands::next, oc::AppCommands::previous,
          oc::AppCommands::showCurrentTrack, oc::AppCommands::volumeUp, oc::AppCommands::volumeDown})
        if (commandManager->getCommandForID(id) == nullptr)
        {
            juce::ApplicationCommandInfo info(id);
            oc::AppCommands::describe(id, info);
            info.setActive(false);
            commandManager->registerCommand(info);
        }
}

juce::StringArray OrvaneApp::getMenuNames() const
{
    // "File Mac" is a translation key, not necessarily the text shown. createMenu compares against
    // the same translations, so a key changed here has to change there too, or that menu comes up
    // empty.
    return {oc::Resources::Translate("File Mac"), oc::Resources::Translate("Controls"),
            oc::Resources::Translate("Window"), oc::Resources::Translate("Help")};
}

void OrvaneApp::createMenu(juce::PopupMenu& menu, const juce::String& name)
{
    // Null until bringUpWindow() and again after shutdown; the menu then stays empty.
    auto* commands = commandManager.get();
    if (commands == nullptr)
        return;
    if (name == oc::Resources::Translate("File Mac"))
    {
        juce::PopupMenu newMenu;
        newMenu.addCommandItem(commands, oc::AppCommands::newPersonalRadio);
        newMenu.addCommandItem(commands, oc::AppCommands::newPlaylist);
        menu.addSubMenu(oc::Resources::Translate("New"), newMenu);
        menu.addCommandItem(commands, oc::AppCommands::settings);
        menu.addSeparator();
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::quit);
    }
    else if (name == oc::Resources::Translate("Controls"))
    {
        for (auto id : {oc::AppCommands::playPause, oc::AppCommands::next, oc::AppCommands::previous,
                        oc::AppCommands::showCurrentTrack})
            menu.addCommandItem(commands, id);
        menu.addSeparator();
        menu.addCommandItem(commands, oc::AppCommands::volumeUp);
        menu.addCommandItem(commands, oc::AppCommands::volumeDown);
    }
    else if (name == oc::Resources::Translate("Window"))
        menu.addCommandItem(commands, oc::AppCommands::minimise);
    else if (name == oc::Resources::Translate("Help"))
    {
        menu.addCommandItem(commands, oc::AppCommands::help);
        menu.addCommandItem(commands, oc::AppCommands::about);
    }
}
