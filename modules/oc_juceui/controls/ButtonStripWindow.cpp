/*
 * Puts a window's own title-bar controls in place and routes their clicks. Window buttons go
 * through one shared helper into the left strip, are remembered by role and report back through
 * the listener; buttonClicked then compares the sender with those roles. The window holds only
 * safe pointers, so a button deleted early reads as null. Layout hangs off resized(), which the
 * adding methods call again.
 */
#include <oc_juceui/controls/ButtonStripWindow.h>

namespace oc
{
// The base gets 0 buttons, so it makes no title-bar buttons of its own. The real set stays in
// requiredButtons, which getDesktopWindowStyleFlags() reads.
ButtonStripWindow::ButtonStripWindow(const juce::String& title, juce::Colour background, int buttons,
                                     bool addToDesktop)
    : juce::DocumentWindow(title, background, 0, false), requiredButtons(buttons)
{
    juce::Component::addAndMakeVisible(leftStrip);
    juce::Component::addAndMakeVisible(rightStrip);
    // Put on the desktop only now: from the base's constructor the window's own style flags (the required
    // buttons) would not be asked for yet.
    if (addToDesktop)
        juce::TopLevelWindow::addToDesktop();
}

ButtonStripWindow::~ButtonStripWindow()
{
    // Buttons may outlive the window, so each one still alive must drop this listener; a later
    // click would otherwise call into a destroyed object.
    for (auto* b : {static_cast<juce::Button*>(closeButton.getComponent()),
                    static_cast<juce::Button*>(minimizeButton.getComponent()),
                    static_cast<juce::Button*>(maximizeButton.getComponent()),
                    static_cast<juce::Button*>(switchWindowButton.getComponent()),
                    static_cast<juce::Button*>(fullscreenButton.getComponent())})
        if (b != nullptr)
            b->removeListener(this);
    leftStrip.clearAllItems();
    rightStrip.clearAllItems();
}

// Item and button are the same object seen through two types. The role is a reference to one of
// the members, so setting it here is what lets buttonClicked recognise the sender.
void ButtonStripWindow::addWindowButton(ButtonStrip::IButtonStripItemComponent* item,
                                        ButtonStripTitlebarButton* button, Role& role)
{
    role = button;
    button->addListener(this);
    leftStrip.addItem(item, button);
    resized();
}

void ButtonStripWindow::addCloseButton(ButtonStrip::IButtonStripItemComponent* item,
                                       ButtonStripTitlebarButton* b)
{
    addWindowButton(item, b, closeButton);
}

void ButtonStripWindow::addMinimizeButton(ButtonStrip::IButtonStripItemComponent* item,
                                          ButtonStripTitlebarButton* b)
{
    addWindowButton(item, b, minimizeButton);
}

void ButtonStripWindow::addMaximizeButton(ButtonStrip::IButtonStripItemComponent* item,
                                          ButtonStripTitlebarButton* b)
{
    addWindowButton(item, b, maximizeButton);
}

void ButtonStripWindow::addSwitchWindowButton(ButtonStrip::IButtonStripItemComponent* item,
                                              ButtonStripTitlebarButton* b)
{
    addWindowButton(item, b, switchWindowButton);
}

void ButtonStripWindow::addFullscreenButton(AnimatedButton* b)
{
    fullscreenButton = b;
    juce::Component::addAndMakeVisible(b);
    b->addListener(this);
    resized();
}

void ButtonStripWindow::addButton(ButtonStrip::IButtonStripItemComponent* item, juce::Button* b)
{
    rightStrip.addItem(item, b);
    resized();
}

void ButtonStripWindow::resized()
{
    juce::DocumentWindow::resized();
    const auto area = getTitleBarArea();
    // The left strip is placed first because the right strip's y uses its height. With a title bar
    // at 0,0 and 800 wide, a right strip preferring 100 lands at x 700, y 0 + 14 + 14 = 28.
    leftStrip.setBounds(area.getX() + 7, area.getY() + 2, leftStrip.getPreferedWidth(14), 14);
    if (fullscreenButton != nullptr)
        fullscreenButton->setBounds(area.getRight() - 24, area.getY(), 20, 20);
    const auto rightWidth = rightStrip.getPreferedWidth(28);
    rightStrip.setBounds(area.getRight() - rightWidth, area.getY() + leftStrip.getHeight() + 14, rightWidth,
                         28);
}

void ButtonStripWindow::paint(juce::Graphics& g)
{
    juce::DocumentWindow::paint(g);
    const auto active = isActiveWindow();
    for (auto* b : {closeButton.getComponent(), minimizeButton.getComponent(), maximizeButton.getComponent()})
        if (b != nullptr)
            b->setIsFillVisible(active);
}

void ButtonStripWindow::buttonClicked(juce::Button* b)
{
    if (b == closeButton)
        closeButtonPressed();
    else if (b == minimizeButton)
        minimiseButtonPressed();
    else if (b == maximizeButton)
        maximiseButtonPressed();
    else if (b == switchWindowButton)
        switchWindowButtonPressed();
}

void ButtonStripWindow::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The position is converted because the event may be relative to another component.
    // triggerClick() posts a click, so maximising arrives later through buttonClicked, as for a
    // real press.
    if (maximizeButton != nullptr && getTitleBarArea().contains(e.getEventRelativeTo(this).getPosition()))
        maximizeButton->triggerClick();
}

int ButtonStripWindow::getDesktopWindowStyleFlags() const
{
    // Multiplying by 32 moves bits 0 to 2 up to bits 5 to 7, where JUCE keeps its minimise,
    // maximise and close flags; 5 becomes 0xa0. The mask drops higher bits.
    return juce::ResizableWindow::getDesktopWindowStyleFlags() |
           ((requiredButtons * 32) & (0x20 | 0x40 | 0x80));
}
} // namespace oc
