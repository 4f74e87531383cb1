/*
 * Builds the main window around its panel, keeps its place between sessions and carries out the
 * window's own commands. The constructor sets up title bar, content and listeners before it
 * restores the bounds, and only moves and resizes after that are stored: they mark the state as
 * pending for a timer to save. Option changes add or remove the tray icon, which decides whether
 * the close button hides the window or quits. aboutToClose() takes all this down once, in order,
 * and the closed flag it sets stops late callbacks.
 */
#include <oc_juceui/general/MainAppWindow.h>

#include <oc_juceui/dialogs/QuickStartPanel.h>
#include <oc_juceui/general/AppCommands.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/native/ApplicationActivity.h>
#include <oc_basics/resources/Resources.h>

namespace oc
{
MainAppWindow::MainAppWindow(juce::ApplicationCommandManager& commandManager, CoreView& view)
    : juce::DocumentWindow("Orvane Internet Radio Player", juce::Colours::lightgrey,
                           juce::DocumentWindow::allButtons, true),
      commands(commandManager),
      coreView(view),
      foreground([] { return juce::Process::isForegroundProcess(); },
                 [](bool isForeground)
                 {
                     ApplicationActivity::Post(isForeground ? ApplicationActivity::Event::DidBecomeActive
                                                            : ApplicationActivity::Event::WillResignActive);
                 })
{
    auto* look = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    jassert(look != nullptr);
    setUsingNativeTitleBar(look == nullptr || look->getUsingNativeTitleBar());
    setResizable(true, false);
    setResizeLimits(800, 600, 8192, 8192);
    // The window owns the panel through setContentOwned(); this raw pointer is valid until
    // clearContentComponent().
    mainPanel = new MainPanel(coreView);
    mainPanel->setBounds(0, 0, 800, 600);
    setContentOwned(mainPanel, false);
    if (!isUsingNativeTitleBar() && look != nullptr)
        setTitleBarHeight(look->getTitleBarHeight());
    addKeyListener(commands.getKeyMappings());
    juce::Desktop::getInstance().addFocusChangeListener(this);
    Options::addListener(this, &coreView);

    const auto state = Options::WindowState();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // userArea leaves out task bars and docks; without a known display a 1280 by 1024 area is
    // used.
    const auto workArea = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1280, 1024);
    // Our own state of the window's inside: JUCE's string counts the window manager's frame when it is
    // known and not before, so a restore early in the start grows or shrinks the window.
    setBounds(restoredBounds(state, workArea));
    // Until here storeState() returns at once, so the 800 by 600 set up above can't replace the
    // saved state.
    restoring = false;
    updates = std::make_unique<UpdateDialogLauncher>(coreView);
    updateTrayIcon();
}

MainAppWindow::~MainAppWindow()
{
    aboutToClose();
    // Deletes the panel before the members go, not afterwards in the base class's destructor.
    clearContentComponent();
    trayIcon.reset();
}

juce::Rectangle<int> MainAppWindow::restoredBounds(const juce::String& state, juce::Rectangle<int> workArea)
{
    const auto parts = juce::StringArray::fromTokens(state, " ", {});
    // "10 20 900 700" passes; an empty string, three numbers or any letter gives the default
    // bounds.
    if (parts.size() != 4 || !state.containsOnly("-0123456789 "))
        return defaultBounds(workArea);
    auto bounds = juce::Rectangle<int>::fromString(state);
    // The inner jmax keeps the limits in order on a small display: in a work area 700 wide the
    // width becomes 800, while in one 1280 wide a saved 2000 becomes 1280.
    bounds.setSize(juce::jlimit(800, juce::jmax(800, workArea.getWidth()), bounds.getWidth()),
                   juce::jlimit(600, juce::jmax(600, workArea.getHeight()), bounds.getHeight()));
    // A window saved on a display that is gone comes back onto this one.
    if (!workArea.intersects(bounds))
        bounds.setCentre(workArea.getCentre());
    return bounds;
}

juce::Rectangle<int> MainAppWindow::defaultBounds(juce::Rectangle<int> workArea)
{
    // No lower limit here: a work area smaller than the default is filled.
    const auto w = juce::jmin(defaultWidth, workArea.getWidth());
    const auto h = juce::jmin(defaultHeight, workArea.getHeight());
    return workArea.withSizeKeepingCentre(w, h);
}

void MainAppWindow::aboutToClose()
{
    if (closed)
        return;
    // Set first, so that moves, option changes and tray callbacks during the steps below neither
    // save state nor bring back the icon or window.
    closed = true;
    stateSaver.stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    // Taken straight from the bounds, since the timer just stopped may have left a change pending.
    Options::WindowState(stateOf(getBounds()));
    Options::removeListener(this);
    if (updates != nullptr)
        updates->aboutToClose();
    if (trayIcon != nullptr)
        trayIcon->aboutToClose();
    mainPanel->aboutToClose();
    coreView.flush();
}

void MainAppWindow::showQuickstart()
{
    coreView.queuef(
        [window = juce::Component::SafePointer<MainAppWindow>(this)]
        {
            // By the time the queue reaches this the window may be deleted or closing.
            if (window != nullptr && !window->closed)
                window->commands.invokeDirectly(AppCommands::personalRadioQuickstart, false);
        });
}

void MainAppWindow::closeButtonPressed()
{
    // A hidden window comes back through the tray icon; without a docked one closing quits.
    if (trayIcon != nullptr && trayIcon->isDocked())
    {
        setVisible(false);
        return;
    }
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void MainAppWindow::activeWindowStatusChanged()
{
    // Leaving the window takes the keyboard from the child that had it, without asking the X server for the
    // focus back: that would take it from the window that just got it (another program's, or a box of ours
    // that JUCE then brings forward again, and the two fight).
    if (!isActiveWindow())
        if (auto* focused = getCurrentlyFocusedComponent(); focused != nullptr && isParentOf(focused))
            focused->giveAwayKeyboardFocus();
    foreground.focusChanged();
    repaint();
}

// Gives each other top-level window of the program the command keys when it first gets the focus,
// so shortcuts work in dialogs too.
void MainAppWindow::globalFocusChanged(juce::Component* focused)
{
    auto* top = focused != nullptr ? focused->getTopLevelComponent() : nullptr;
    if (top == nullptr || top == this)
        return;
    // Deleted windows leave null entries behind; dropping them keeps the list from growing.
    dialogsWithKeys.removeIf([](auto& dialog) { return dialog == nullptr; });
    for (auto& dialog : dialogsWithKeys)
        if (dialog == top)
            return;
    top->addKeyListener(commands.getKeyMappings());
    dialogsWithKeys.add(top);
}

void MainAppWindow::moved()
{
    DocumentWindow::moved();
    storeState();
}

void MainAppWindow::resized()
{
    DocumentWindow::resized();
    storeState();
}

void MainAppWindow::storeState()
{
    if (restoring || closed)
        return;
    statePending = true;
    // A running timer isn't restarted, so a long drag is saved at intervals and not only once it
    // ends.
    if (!stateSaver.isTimerRunning())
        stateSaver.startTimer(saveIntervalMilliseconds);
}

void MainAppWindow::StateSaver::timerCallback()
{
    stopTimer();
    // With the options closed the change stays pending; the next move or resize starts the timer
    // again.
    if (!window.statePending || !Options::IsOpen())
        return;
    window.statePending = false;
    Options::WindowState(stateOf(window.getBounds()));
    Options::TrySave();
}

juce::ApplicationCommandTarget* MainAppWindow::getNextCommandTarget()
{
    // A top-level window has no parent to offer, and JUCE then tries the application object.
    return findFirstTargetParentComponent();
}

// Shows the prompt and returns at once; create runs later, and only for OK with a name that isn't
// blank.
void MainAppWindow::askForName(const juce::String& titleKey, const juce::String& messageKey,
                               std::function<void(const juce::String&)> create)
{
    grabKeyboardFocus();
    auto* prompt = new juce::AlertWindow(Resources::Translate(titleKey), Resources::Translate(messageKey),
                                         juce::MessageBoxIconType::QuestionIcon, this);
    prompt->addTextEditor("Name", {});
    if (auto* editor = prompt->getTextEditor("Name"))
        if (auto* look = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        {
            look->prepareEditor(*editor, look->getRegularTextFont());
            editor->setSize(editor->getWidth(), 30);
        }
    prompt->addKeyListener(commands.getKeyMappings()); // Ctrl+Q quits from here too
    prompt->addButton(Resources::Translate("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    prompt->addButton(Resources::Translate("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // The final true has JUCE delete the prompt after the callback, which can therefore still read
    // the text.
    prompt->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [prompt, create](int result)
                                {
                                    const auto name = prompt->getTextEditorContents("Name").trim();
                                    if (result == 1 && name.isNotEmpty())
                                        create(name);
                                }),
                            true);
}

bool MainAppWindow::perform(const InvocationInfo& invocation)
{
    // Fetched before the prompt opens, so the new item goes to this library even if the view has
    // another by the time of the answer.
    auto library = coreView.getLibraryView().getLibrary();
    switch (invocation.commandID)
    {
        case AppCommands::minimise:
            setMinimised(true);
            return true;
        case AppCommands::newPersonalRadio:
            askForName("New Personal Radio...", "Personal Radio Name:",
                       [library](const juce::String& name)
                       {
                           if (library != nullptr)
                               library->addPersonalRadio(name, true);
                       });
            return true;
        case AppCommands::newPlaylist:
            askForName("New Playlist...", "Playlist Name:",
                       [library](const juce::String& name)
                       {
                           if (library != nullptr)
                               library->addPlaylist(name, {}, true);
                       });
            return true;
        case AppCommands::personalRadioQuickstart:
            QuickStartPanel::launchAsync(coreView, this);
            return true;
        case AppCommands::showWindow:
            setVisible(true);
            setMinimised(false);
            toFront(true);
            return true;
        default:
            return false;
    }
}

void MainAppWindow::onOptionsChanged()
{
    updateTrayIcon();
    mainPanel->onOptionsChanged();
}

void MainAppWindow::updateTrayIcon()
{
    if (closed)
        return;
    const bool wanted = Options::ShowTrayIcon();
    // Runs on every option change, so it acts only when the icon's presence differs from the
    // setting.
    if (wanted == (trayIcon != nullptr))
        return;
    if (!wanted)
    {
        trayIcon->aboutToClose();
        trayIcon.reset();
        // Called by hand because the icon's own callback went with it.
        trayIconDockChanged(false);
        return;
    }
    trayIcon = OVTrayIconComponent::New(*this, coreView);
    // Set after New(), so a docking reported during creation isn't heard; closeButtonPressed()
    // asks isDocked() itself.
    trayIcon->onDockedChanged = [this](bool docked) { trayIconDockChanged(docked); };
}

void MainAppWindow::trayIconDockChanged(bool docked)
{
    // The tray went while the window was hidden: nothing else would bring it back.
    if (!docked && !closed && !isVisible() && !restoring)
    {
        setVisible(true);
        toFront(true);
    }
}
} // namespace oc
