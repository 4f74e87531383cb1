#pragma once

#include <oc_juceui/controls/OVTextButton.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The settings window's content: a strip of page buttons with icons ("General", "Recording", "Export"),
    the current page below it and an OK button that closes the window. [[ message_thread ]] */
class OVPreferencesPanel : public juce::Component, private juce::Button::Listener
{
public:
    /** trayAvailable: whether a system tray is running to show the program's icon. */
    explicit OVPreferencesPanel(bool trayAvailable = false);
    ~OVPreferencesPanel() override;

    void addSettingsPage(const juce::String& title, std::unique_ptr<juce::Drawable> icon,
                         std::unique_ptr<juce::Drawable> selectedIcon);
    void setCurrentPage(const juce::String& name);
    juce::String getCurrentPageName() const { return currentPageName; }
    juce::Component* getCurrentPage() const { return currentPage.get(); }
    juce::Button* getPageButton(const juce::String& name) const;

    int getButtonSize() const { return buttonSize; }
    void setButtonSize(int size);

    /** Shows the panel in its own settings window (not blocking). */
    static juce::DialogWindow* launch(bool trayAvailable);

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked(juce::Button*) override;
    std::unique_ptr<juce::Component> createComponentForPage(const juce::String& name) const;

    bool trayAvailable;
    juce::String currentPageName;
    std::unique_ptr<juce::Component> currentPage;
    juce::OwnedArray<juce::DrawableButton> pageButtons;
    int buttonSize = 70;
    OVTextButton okButton{"OK Button"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OVPreferencesPanel)
};
} // namespace oc
