/*
 * Turns the rows of the root list view into navigation buttons and routes clicks back to it. Each
 * button carries its row index as component ID; a click selects that row's node, and once the
 * engine has prepared it, a picker may open under the same button. The tool buttons work
 * differently: they trigger command IDs through the command manager, and perform() opens the
 * matching panel. Listeners are attached in the constructor and in onCoreLibraryLoaded(), and
 * aboutToClose() detaches them before the panel goes away.
 */
#include <oc_juceui/general/TopPanel.h>

#include <oc_juceui/dialogs/AboutPanel.h>
#include <oc_juceui/dialogs/DialogLauncher.h>
#include <oc_juceui/dialogs/GiveFeedbackPanel.h>
#include <oc_juceui/dialogs/OVPreferencesPanel.h>
#include <oc_juceui/dialogs/SleepTimerPanel.h>
#include <oc_juceui/dialogs/SuggestRadioPanel.h>
#include <oc_juceui/general/AppCommands.h>
#include <oc_juceui/general/NodeKind.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CallOutLauncher.h>
#include <oc_juceui/library/LibraryPickerPanel.h>
#include <oc_juceui/tray/OVTrayIconComponent.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
// Compared with the result of nodeKindOf(). A row of sectionKind becomes a separator, and the
// other three kinds open pickers; a row of a different kind is an ordinary button without a
// picker.
constexpr int sectionKind = 3;
constexpr int favouritesKind = 6;
constexpr int recentlyPlayedKind = 7;
constexpr int playlistsKind = 18;

// Null when the component is drawn with another look and feel. Callers then use fixed colours or
// leave the setting alone.
const OVLookAndFeelBase* lookOf(const juce::Component& c)
{
    return dynamic_cast<const OVLookAndFeelBase*>(&c.getLookAndFeel());
}
} // namespace

TopPanel::TopPanel(CoreView& view) : coreView(view)
{
    setOpaque(true);
    if (auto* commands = coreView.getCommandManager())
        commands->registerAllCommandsForTarget(this);
    addAndMakeVisible(navigationStrip);
    addAndMakeVisible(rightStrip);

    addToolButton(suggestRadioButton, "Suggest Radio", AppCommands::suggestRadio);
    addToolButton(giveFeedbackButton, "Give Feedback", AppCommands::giveFeedback);
    rightStrip.addItem(&separator, &separator);
    rightStrip.addAndMakeVisible(separator);
    addToolButton(sleepTimerButton, "Sleep Timer", AppCommands::sleepTimer);
    addToolButton(settingsButton, "Settings", AppCommands::settings);
    addToolButton(helpButton, "Help and About", AppCommands::about);
    // A button without a normal image gets its icons whatever allButtons says, which is how this
    // call also equips the buttons that have nothing to do with the timer.
    setSleepTimerImages(false);

    if (auto* look = lookOf(*this))
        loadingBar.setProgressColour(look->getHighlightBackgroundColour());
    addAndMakeVisible(loadingBar);

    if (auto* sleepTimer = coreView.getCore().getSleepTimerProvider())
        sleepTimer->addListener(this, &coreView);
    if (auto* navigation = coreView.getCore().getNavigation())
        navigation->addListener(this, coreView);
    // Marks that there are listeners to remove; aboutToClose() does nothing without it.
    registered = true;
}

TopPanel::~TopPanel()
{
    // Has no effect if the owner has already called it. The menu is freed explicitly because
    // menuEntries is declared after the strips and would be destroyed before them, while
    // navigationStrip still lists the entries.
    aboutToClose();
    freeMenu();
}

void TopPanel::addToolButton(ButtonStripAnimatedButton& button, const char* tooltipKey,
                             juce::CommandID command)
{
    button.setTooltip(Resources::Translate(tooltipKey));
    // The false keeps the translated tooltip set above; with true JUCE would make one from the
    // command's description.
    if (auto* commands = coreView.getCommandManager())
        button.setCommandToTrigger(commands, command, false);
    rightStrip.addItem(&button, &button);
    rightStrip.addAndMakeVisible(button);
}

void TopPanel::setSleepTimerImages(bool running, bool allButtons)
{
    const OVIcons icons;
    auto* look = lookOf(*this);
    // Each darker(0.4f) divides the channels by 1.4, so twice leaves about half: a channel of 200
    // becomes about 142 and then 101.
    const auto shade = [running](juce::Colour c) { return running ? c.darker(0.4f).darker(0.4f) : c; };
    const auto normal =
        shade(look != nullptr ? look->getTitlebarButtonNormalFillColour() : juce::Colours::grey);
    const auto over =
        shade(look != nullptr ? look->getTitlebarButtonMouseOverFillColour() : juce::Colours::white);
    const auto down =
        shade(look != nullptr ? look->getTitlebarButtonMouseDownFillColour() : juce::Colours::black);
    struct Tool
    {
        ButtonStripAnimatedButton& button;
        // A pointer to the factory method, so that the loop can call the same one for each of the
        // three button states with a different colour.
        std::unique_ptr<juce::Drawable> (OVIcons::*create)(juce::Colour) const;
    };
    Tool tools[] = {{suggestRadioButton, &OVIcons::createSuggestRadioIcon},
                    {giveFeedbackButton, &OVIcons::createGiveFeedbackIcon},
                    {sleepTimerButton, &OVIcons::createSleepTimerIcon},
                    {settingsButton, &OVIcons::createSettingsIcon},
                    {helpButton, &OVIcons::createHelpIcon}};
    for (auto& tool : tools)
    {
        // Only the sleep-timer icon changes with a running timer; the others are made once.
        if (!allButtons && &tool.button != &sleepTimerButton && tool.button.getNormalImage() != nullptr)
            continue;
        const auto n = (icons.*tool.create)(&tool.button == &sleepTimerButton ? normal : shade(normal));
        const auto o = (icons.*tool.create)(over);
        const auto d = (icons.*tool.create)(down);
        tool.button.setImages(n.get(), o.get(), d.get());
    }
}

void TopPanel::aboutToClose()
{
    if (!registered)
        return;
    // Cleared first, so the later call from the destructor returns at once.
    registered = false;
    if (rootListView != nullptr)
        rootListView->removeListener(this);
    if (auto* navigation = coreView.getCore().getNavigation())
        navigation->removeListener(this);
    if (auto* sleepTimer = coreView.getCore().getSleepTimerProvider())
        sleepTimer->removeListener(this);
    // The listeners go first and the flush follows, so none of these sources is still attached to
    // the panel when coreView is flushed.
    coreView.flush();
}

// The same pair reported again is ignored, which spares a rebuild of the menu. A null list view is
// accepted and leaves the menu empty. The old view is detached before the members change, as
// removeListener() has to reach the view that was listened to.
void TopPanel::onCoreLibraryLoaded(ILibrary::Ptr newLibrary, OVListView::Ptr newRootListView)
{
    if (newLibrary == library && newRootListView == rootListView)
        return;
    if (rootListView != nullptr)
        rootListView->removeListener(this);
    coreView.flush();
    library = newLibrary;
    rootListView = newRootListView;
    if (rootListView != nullptr)
        rootListView->addListener(this);
    refreshMenu();
}

// Works from the width passed in rather than the current one, so the height can be asked for
// before the panel is resized. With a width of 1000 and a right strip of 200, 1000 - 165 - 200 -
// 107 = 528 is left: a navigation strip of 528 still fits in one row, one of 529 needs two.
int TopPanel::getPreferedHeight(int width) const
{
    const auto right = rightStrip.getPreferedWidth(buttonStripHeight);
    const auto navigation = navigationStrip.getPreferedWidth(buttonStripHeight);
    return width - logoRight - right - 107 < navigation ? twoRowHeight : oneRowHeight;
}

// Mirrors the placement in resized(), and the margin of 17 must be the same in both. A width of
// 1000 and a strip of 200 give 783.
int TopPanel::getRightButtonStripLeft() const
{
    return getWidth() - rightStrip.getPreferedWidth(buttonStripHeight) - 17;
}

// The strip is handed raw pointers to the entries, so it has to let go of them before menuEntries
// destroys the components.
void TopPanel::freeMenu()
{
    navigationStrip.removeAllChildren();
    navigationStrip.clearAllItems();
    menuEntries.clear();
}

// Rebuilds the whole menu instead of patching it, because an index stored in a button is right
// only for the rows as they were when it was made.
void TopPanel::refreshMenu()
{
    freeMenu();
    if (rootListView != nullptr)
        for (int i = 0; i < rootListView->getEntryCount(); ++i)
            addMenuEntry(i);
    // The navigation strip is centred by its preferred width, which changes with the entries.
    resized();
}

// Needs a root list view and an index within it; neither is checked here, as the loop in
// refreshMenu() guarantees both.
void TopPanel::addMenuEntry(int index)
{
    const auto& entry = rootListView->getEntry(index);
    // The separator gets no component ID, so getMenuEntry() finds nothing for a section row.
    if (nodeKindOf(entry.getIOVNode()) == sectionKind)
    {
        auto separatorEntry = std::make_unique<VerticalSeparator>(true);
        navigationStrip.addItem(separatorEntry.get(), separatorEntry.get());
        navigationStrip.addAndMakeVisible(*separatorEntry);
        menuEntries.push_back(std::move(separatorEntry));
        return;
    }
    auto button = std::make_unique<ButtonStripLabelButton>(entry.getName(), juce::String());
    // This text is the one link from the button to its row; buttonClicked() and getMenuEntry()
    // both rely on it.
    button->setComponentID(juce::String(index));
    if (auto* look = lookOf(*this))
    {
        button->setFont(look->getRegularTextFont());
        button->setColour(juce::TextButton::textColourOffId, look->getTitlebarTextColour());
        button->setColour(juce::Label::textColourId, look->getTitlebarTextColour());
    }
    button->setMinimumHorizontalScale(1.0f);
    button->setBorderSize({});
    button->setClickable(true);
    button->setButtonText(entry.getName());
    button->addListener(this);
    navigationStrip.addItem(button.get(), button.get());
    navigationStrip.addAndMakeVisible(*button);
    menuEntries.push_back(std::move(button));
}

void TopPanel::lookAndFeelChanged()
{
    // The colours are part of the icons, so all of them must be made again. Passing the timer
    // state keeps the icon dark while a timer runs.
    setSleepTimerImages(sleepSeconds > 0, true);
    if (auto* look = lookOf(*this))
        loadingBar.setProgressColour(look->getHighlightBackgroundColour());
    // Entries take their font and colours when they are created, so a new palette reaches them
    // through a rebuild.
    refreshMenu();
    repaint();
}

juce::Button* TopPanel::getMenuEntry(int index) const
{
    for (auto& entry : menuEntries)
        if (entry->getComponentID() == juce::String(index))
            return dynamic_cast<juce::Button*>(entry.get());
    return nullptr;
}

void TopPanel::paint(juce::Graphics& g)
{
    auto* look = lookOf(*this);
    g.fillAll(look != nullptr ? look->getTitlebarBackgroundColour() : juce::Colours::darkgrey);
    g.setColour(look != nullptr ? look->getTitlebarSeparatorColour() : juce::Colours::black);
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
}

void TopPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    addAndMakeVisible(logo);
    logo.setBounds(padding, 0, 155, 63);
    const auto rightWidth = rightStrip.getPreferedWidth(buttonStripHeight);
    rightStrip.setBounds(w - rightWidth - 17, 18, rightWidth, buttonStripHeight);
    const auto navigationWidth = navigationStrip.getPreferedWidth(buttonStripHeight);
    // In one row the strip sits at 18, which centres its 28 pixels in 64. Otherwise it starts at
    // 64 and ends at 92, exactly twoRowHeight. It is centred on the full width of the panel, not
    // on the gap between logo and right strip.
    navigationStrip.setBounds((w - navigationWidth) / 2, h == oneRowHeight ? 18 : oneRowHeight,
                              navigationWidth, buttonStripHeight);
    loadingBar.setBounds(0, h - 2, w, 2);
}

juce::ApplicationCommandTarget* TopPanel::getNextCommandTarget()
{
    // Commands that perform() declines travel on to a command target further up the component
    // tree.
    return findFirstTargetParentComponent();
}

void TopPanel::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({AppCommands::about, AppCommands::settings, AppCommands::sleepTimer,
                       AppCommands::giveFeedback, AppCommands::suggestRadio, AppCommands::help});
}

void TopPanel::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    AppCommands::describe(id, info);
    // Set after the description has been filled in, so these commands are enabled whatever it
    // said.
    info.setActive(true);
}

// True tells JUCE that the command was handled; false makes it try the target from
// getNextCommandTarget(). A command added to getAllCommands() therefore needs a case here too.
bool TopPanel::perform(const InvocationInfo& invocation)
{
    switch (invocation.commandID)
    {
        case AppCommands::help:
            DesktopLauncher::openWebLink(Options::ProductWebsiteUrl() +
                                         "/manual-desktop.php?lang=" + Options::Lang());
            return true;
        case AppCommands::about:
        {
            auto about = std::make_unique<AboutPanel>(coreView);
            about->setSize(500, 560);
            CallOutLauncher::launch(std::move(about), helpButton, {});
            return true;
        }
        case AppCommands::giveFeedback:
            launchFormDialog(std::make_unique<GiveFeedbackPanel>(&coreView), 420, 380, "Give Feedback");
            return true;
        case AppCommands::suggestRadio:
            launchFormDialog(std::make_unique<SuggestRadioPanel>(&coreView), 520, 560, "Suggest Radio");
            return true;
        case AppCommands::settings:
            // Without a running tray the icon's toggle is disabled: it could not bring the window back.
            OVPreferencesPanel::launch(OVTrayIconComponent::isTrayAvailable());
            return true;
        case AppCommands::sleepTimer:
            SleepTimerPanel::launchAsync(coreView, sleepTimerButton);
            return true;
        default:
            return false;
    }
}

void TopPanel::launchFormDialog(std::unique_ptr<juce::Component> form, int width, int height,
                                const juce::String& titleKey)
{
    form->setSize(width, height);
    DialogLauncher::launch(std::move(form), Resources::Translate(titleKey), getTopLevelComponent(),
                           &getLookAndFeel());
}

// Selecting the node does not open anything by itself. For the picker kinds the answer comes later
// through onOVListViewPrepareFinished().
void TopPanel::buttonClicked(juce::Button* button)
{
    if (rootListView == nullptr || button == nullptr)
        return;
    const auto index = button->getComponentID().getIntValue();
    // Guards against an index that no longer fits the list, since the view can have changed after
    // the button was made.
    if (index < 0 || index >= rootListView->getEntryCount())
        return;
    auto node = rootListView->getEntry(index).getIOVNode();
    if (nodeKindOf(node) != sectionKind)
        rootListView->selectNode(node);
}

// Icons are redrawn on a change of state, not on each tick. For 90, 89 and 0 the first call
// darkens the icon, the second leaves it and the third restores it. The value is stored without
// its fraction, so after 0.5 a further positive value counts as a start again and draws the same
// dark icon.
void TopPanel::onSleepTimerChanged(float remainingSeconds)
{
    if (sleepSeconds == 0 && remainingSeconds > 0)
        setSleepTimerImages(true);
    else if (remainingSeconds == 0)
        setSleepTimerImages(false);
    sleepSeconds = (int) remainingSeconds;
}

void TopPanel::onOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared)
{
    // The picker opens after the current batch of engine events.
    coreView.queuef(
        [safe = juce::Component::SafePointer<TopPanel>(this), selected, prepared]
        {
            if (safe != nullptr)
                safe->performOnOVListViewPrepareFinished(selected, prepared);
        });
}

void TopPanel::performOnOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared)
{
    // Checked here rather than before queueing, because the library can be replaced or closed
    // between the event and this call.
    if (prepared == nullptr || library == nullptr || rootListView == nullptr)
        return;
    // The selected node decides which picker is opened, while the prepared one supplies its
    // contents.
    const auto kind = nodeKindOf(selected);
    if (kind != favouritesKind && kind != recentlyPlayedKind && kind != playlistsKind)
        return;
    auto listView = ViewFactory::createListView(library.get(), coreView, prepared, false);
    std::unique_ptr<LibraryPickerPanel> picker;
    if (kind == favouritesKind)
        picker = std::make_unique<FavoritesPanel>(coreView, library, listView);
    else if (kind == recentlyPlayedKind)
        picker = std::make_unique<RecentlyPlayedPanel>(coreView, library, listView);
    else
        picker = std::make_unique<PlaylistsBrowsePanel>(coreView, library, listView);
    picker->setSize(320, 400);
    auto* entry = getMenuEntry(rootListView->findIndexOfNode(selected));
    // When the row has no button, for example because the node is no longer in the list, the
    // call-out points at the panel itself.
    juce::Component& anchor = entry != nullptr ? static_cast<juce::Component&>(*entry) : *this;
    CallOutLauncher::launch(std::move(picker), anchor, {});
}
} // namespace oc
