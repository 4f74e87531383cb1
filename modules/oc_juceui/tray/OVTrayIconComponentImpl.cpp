/*
 * Turns clicks on the docked icon into opening or closing the mini-player popup or showing a menu,
 * and redraws the icon to match. Clicks come from the icon through iconClicked; togglePopup builds
 * the panel and its controller when first needed, then leaves opening and closing to the
 * controller, whose callback leads back to closingPanel. The shownOpen flag alone decides the
 * icon's colours. Once aboutToClose has run, later clicks are ignored.
 */
#include <oc_juceui/tray/OVTrayIconComponentImpl.h>

#include <oc_juceui/general/AppCommands.h>
#include <oc_juceui/general/OVIcons.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
// The popup closing because the click on the icon took the focus away is followed by that click.
constexpr int clickAfterFocusLossMilliseconds = 400;
} // namespace

std::unique_ptr<OVTrayIconComponent> OVTrayIconComponent::New(juce::Component& mainWindow, CoreView& coreView)
{
    return std::make_unique<OVTrayIconComponentImpl>(mainWindow, coreView);
}

bool OVTrayIconComponent::isTrayAvailable()
{
    return XEmbedTrayIcon::isTrayRunning();
}

OVTrayIconComponentImpl::OVTrayIconComponentImpl(juce::Component& window, CoreView& view)
    : mainWindow(window),
      coreView(view),
      icon("Orvane tray icon", [this](juce::Graphics& g, juce::Rectangle<float> area) { paintIcon(g, area); })
{
    icon.onClick = [this](int button, bool withControl) { iconClicked(button, withControl); };
    icon.onDockedChanged = [this](bool docked)
    {
        // The handler is looked up at each event, so it may be set or replaced after construction.
        if (onDockedChanged)
            onDockedChanged(docked);
    };
}

OVTrayIconComponentImpl::~OVTrayIconComponentImpl()
{
    // Closing an open popup calls closingPanel, which repaints the icon, so this runs while the
    // icon still exists. The controller then goes before the panel, because its popup window holds
    // a reference to the panel.
    aboutToClose();
    popupController.reset();
    miniPlayer.reset();
}

void OVTrayIconComponentImpl::aboutToClose()
{
    // The owner calls this before deleting the icon and the destructor calls it again; the flag
    // makes the second call do nothing.
    if (closed)
        return;
    closed = true;
    // The popup is hidden before the panel is told to leave the core. Without an open popup the
    // call has no effect.
    if (popupController != nullptr)
        popupController->setHasActivePopup(false);
    if (miniPlayer != nullptr)
        miniPlayer->aboutToClose();
}

void OVTrayIconComponentImpl::closingPanel()
{
    shownOpen = false;
    icon.repaint();
}

void OVTrayIconComponentImpl::iconClicked(int button, bool withControl)
{
    if (closed)
        return;
    // Control turns a left click into a right click: button 1 with Control skips this branch and
    // opens the menu. Button 2 without Control does nothing.
    if (button == 1 && !withControl)
        togglePopup();
    else if (button == 3 || withControl)
    {
        closingPanel();
        showMenu();
    }
}

void OVTrayIconComponentImpl::togglePopup()
{
    // If the popup closed by itself at 10000 ms, a click at 10250 ms is swallowed, while one at
    // 10500 ms opens the popup again.
    if (popupController != nullptr && !popupController->hasActivePopup() &&
        popupController->closedByItselfWithin(clickAfterFocusLossMilliseconds))
        return; // that click was meant to close it
    if (popupController == nullptr)
    {
        // The panel comes first because the controller's popup takes it by reference. Both are
        // kept after closing, so later openings reuse them.
        miniPlayer = std::make_unique<MiniPlayerPanel>(coreView, this);
        miniPlayer->setBounds(0, 0, OVTrayPopup::popupWidth, OVTrayPopup::popupHeight);
        miniPlayer->setVisible(true);
        popupController = std::make_unique<PopupController>(*miniPlayer, [this] { closingPanel(); });
    }
    if (popupController->hasActivePopup())
    {
        // This close is not recorded as the popup closing by itself, so the next click opens it
        // again however soon it comes.
        popupController->setHasActivePopup(false);
        return;
    }
    shownOpen = true;
    icon.repaint();
    // The icon's place now: the tray may have moved it since the last opening.
    popupController->setHasActivePopup(true, icon.getScreenBounds());
    miniPlayer->showCurrent();
}

void OVTrayIconComponentImpl::showMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, Resources::Translate("Show Orvane"));
    menu.addItem(2, Resources::Translate("Quit Orvane"));
    // The choice arrives after this method has returned, when the main window may be gone; the
    // safe pointer then reads as null. Dismissing the menu gives 0, which matches no branch below.
    juce::Component::SafePointer<juce::Component> window(&mainWindow);
    // May be null: the window is then shown directly, and quitting goes through the application
    // object.
    auto* commands = coreView.getCommandManager();
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(icon.getScreenBounds()),
                       [window, commands](int chosen)
                       {
                           if (chosen == 1 && commands != nullptr)
                               commands->invokeDirectly(AppCommands::showWindow, true);
                           else if (chosen == 1 && window != nullptr)
                               window->setVisible(true);
                           else if (chosen == 2 && commands != nullptr)
                               commands->invokeDirectly(juce::StandardApplicationCommandIDs::quit, true);
                           else if (chosen == 2)
                               if (auto* app = juce::JUCEApplicationBase::getInstance())
                                   app->systemRequestedQuit();
                       });
    // A menu dismisses itself while the program has no focus, which is the rule with the window hidden:
    // the menu's own window (the newest on the desktop) takes it.
    auto& desktop = juce::Desktop::getInstance();
    if (!juce::Process::isForegroundProcess() && desktop.getNumComponents() > 0)
        if (auto* peer = desktop.getComponent(desktop.getNumComponents() - 1)->getPeer())
            peer->grabFocus();
}

void OVTrayIconComponentImpl::paintIcon(juce::Graphics& g, juce::Rectangle<float> area) const
{
    // Gray while the popup is closed, white while it is open.
    const auto fill = shownOpen ? juce::Colours::white : juce::Colour(0xff8a8a8a);
    const auto stroke = shownOpen ? juce::Colour(0xff3a3a3a) : juce::Colours::white;
    if (auto logo = OVIcons().createLogoRound(fill, stroke))
    {
        // The logo takes 86% of the shorter side, so it stays round in an oblong area: 24 by 22
        // gives a side of about 18.9, centred.
        const auto side = juce::jmin(area.getWidth(), area.getHeight()) * 0.86f;
        logo->drawWithin(g, area.withSizeKeepingCentre(side, side), juce::RectanglePlacement::centred, 1.0f);
    }
}
} // namespace oc
