#include <oc_juceui/general/MainAppWindow.h>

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
    mainPanel = new MainPanel(coreView);
    mainPanel->setBounds(0, 0, 800, 600);
    setContentOwned(mainPanel, false);
    if (!isUsingNativeTitleBar() && look != nullptr)
        setTitleBarHeight(look->getTitleBarHeight());
    addKeyListener(commands.getKeyMappings());
    Options::addListener(this, &coreView);

    const auto state = Options::WindowState();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto workArea = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1280, 1024);
    if (state.isEmpty() || !restoreWindowStateFromString(state))
        setBounds(defaultBounds(workArea));
    restoring = false;
}

MainAppWindow::~MainAppWindow()
{
    aboutToClose();
    clearContentComponent();
}

juce::Rectangle<int> MainAppWindow::defaultBounds(juce::Rectangle<int> workArea)
{
    const auto w = juce::jmin(defaultWidth, workArea.getWidth());
    const auto h = juce::jmin(defaultHeight, workArea.getHeight());
    return workArea.withSizeKeepingCentre(w, h);
}

void MainAppWindow::aboutToClose()
{
    if (closed)
        return;
    closed = true;
    stateSaver.stopTimer();
    Options::WindowState(getWindowStateAsString());
    Options::removeListener(this);
    mainPanel->aboutToClose();
    coreView.flush();
}

void MainAppWindow::closeButtonPressed()
{
    // Hiding needs a docked tray icon to come back from; there is none, so closing quits.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void MainAppWindow::activeWindowStatusChanged()
{
    if (!isActiveWindow())
        grabKeyboardFocus();
    foreground.focusChanged();
    repaint();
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
    if (!stateSaver.isTimerRunning())
        stateSaver.startTimer(saveIntervalMilliseconds);
}

void MainAppWindow::StateSaver::timerCallback()
{
    stopTimer();
    if (!window.statePending || !Options::IsOpen())
        return;
    window.statePending = false;
    Options::WindowState(window.getWindowStateAsString());
    Options::Save();
}

juce::ApplicationCommandTarget* MainAppWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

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
    prompt->addButton(Resources::Translate("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    prompt->addButton(Resources::Translate("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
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
    mainPanel->onOptionsChanged();
}
} // namespace oc
