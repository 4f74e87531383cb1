#pragma once

#include <oc_juceui/controls/ButtonStrip.h>

namespace oc
{
/** A document window that draws its own title-bar controls: window buttons in a strip at the left, other
    buttons in a strip at the right and an optional full-screen button.
    [[ message_thread ]]
*/
class ButtonStripWindow : public juce::DocumentWindow, private juce::Button::Listener
{
public:
    ButtonStripWindow(const juce::String& title, juce::Colour background, int requiredButtons,
                      bool addToDesktop);
    ~ButtonStripWindow() override;

    void addCloseButton(ButtonStrip::IButtonStripItemComponent*, ButtonStripTitlebarButton*);
    void addMinimizeButton(ButtonStrip::IButtonStripItemComponent*, ButtonStripTitlebarButton*);
    void addMaximizeButton(ButtonStrip::IButtonStripItemComponent*, ButtonStripTitlebarButton*);
    void addSwitchWindowButton(ButtonStrip::IButtonStripItemComponent*, ButtonStripTitlebarButton*);
    void addFullscreenButton(AnimatedButton*);
    void addButton(ButtonStrip::IButtonStripItemComponent*, juce::Button*);

    ButtonStrip& getLeftStrip() { return leftStrip; }
    ButtonStrip& getRightStrip() { return rightStrip; }

    /** Called by the switch-window button; nothing by default. */
    virtual void switchWindowButtonPressed() {}

    void resized() override;
    void paint(juce::Graphics&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    int getDesktopWindowStyleFlags() const override;

private:
    using Role = juce::Component::SafePointer<ButtonStripTitlebarButton>;
    void addWindowButton(ButtonStrip::IButtonStripItemComponent*, ButtonStripTitlebarButton*, Role& role);
    void buttonClicked(juce::Button*) override;

    ButtonStrip leftStrip{8}, rightStrip{16};
    // The owner keeps the buttons; one deleted before the window reads as absent here.
    Role closeButton, minimizeButton, maximizeButton, switchWindowButton;
    juce::Component::SafePointer<AnimatedButton> fullscreenButton;
    int requiredButtons;
};
} // namespace oc
