/*
 * Switches between settings pages with a row of radio buttons. A page is identified by its
 * translated title, which serves as button name, lookup key and currentPageName alike. A button
 * click leads to setCurrentPage, which builds the page anew and drops the previous one, so only
 * one page exists at a time. The OK button only ends the dialog's modal state; no setting is
 * stored here.
 */
#include <oc_juceui/dialogs/OVPreferencesPanel.h>

#include <oc_juceui/dialogs/DialogLauncher.h>
#include <oc_juceui/dialogs/SettingsGeneralPanel.h>
#include <oc_juceui/dialogs/SettingsRecordingAndStoragePanel.h>
#include <oc_juceui/export/SettingsExportPanel.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
// The first page added becomes the current one, so the panel opens on "General". The layouts run
// by addSettingsPage are provisional; the final setSize places everything once the OK button has
// its size.
OVPreferencesPanel::OVPreferencesPanel(bool tray) : trayAvailable(tray)
{
    const OVIcons icons;
    const juce::Colour normal(106, 106, 106);
    addSettingsPage(Resources::Translate("General"), icons.createGeneralSettingsIcon(normal),
                    icons.createGeneralSettingsIcon(juce::Colours::white));
    addSettingsPage(Resources::Translate("Recording"), icons.createRecordingSettingsIcon(normal),
                    icons.createRecordingSettingsIcon(juce::Colours::white));
    addSettingsPage(Resources::Translate("Export"), icons.createExportSettingsIcon(normal),
                    icons.createExportSettingsIcon(juce::Colours::white));

    okButton.getLabel().setText(Resources::Translate("OK"), juce::dontSendNotification);
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        theme->prepareSecondaryTextButton(okButton, theme->getRegularTextFont());
    okButton.sizeToFitContent();
    // Keeps the height fitted to the text but fixes the width at 100.
    okButton.setSize(100, okButton.getHeight());
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    setSize(520, 590);
}

OVPreferencesPanel::~OVPreferencesPanel() = default;

void OVPreferencesPanel::addSettingsPage(const juce::String& title, std::unique_ptr<juce::Drawable> icon,
                                         std::unique_ptr<juce::Drawable> selectedIcon)
{
    auto* button =
        pageButtons.add(new juce::DrawableButton(title, juce::DrawableButton::ImageAboveTextLabel));
    // JUCE copies the drawables, so both icons may be freed when this method returns.
    button->setImages(icon.get(), icon.get(), icon.get(), selectedIcon.get(), selectedIcon.get(),
                      selectedIcon.get());
    // The shared radio group keeps one page button on at a time, and clicking the button that is
    // already on leaves it on.
    button->setRadioGroupId(1);
    button->setClickingTogglesState(true);
    button->setWantsKeyboardFocus(false);
    button->addListener(this);
    addAndMakeVisible(button);
    if (pageButtons.size() == 1)
        setCurrentPage(title);
    resized();
}

juce::Button* OVPreferencesPanel::getPageButton(const juce::String& name) const
{
    for (auto* button : pageButtons)
        if (button->getName() == name)
            return button;
    return nullptr;
}

// Naming the current page again keeps the page and its contents and only marks its button. An
// unknown name shows an empty page and leaves the buttons as they are.
void OVPreferencesPanel::setCurrentPage(const juce::String& name)
{
    if (name != currentPageName)
    {
        currentPageName = name;
        // The new page is built before the assignment destroys the old one, along with anything
        // held only in its controls.
        currentPage = createComponentForPage(name);
        addAndMakeVisible(*currentPage);
        currentPage->toBack();
        resized();
    }
    if (auto* button = getPageButton(name))
        button->setToggleState(true, juce::dontSendNotification);
}

// Names are compared with the same translations that titled the buttons. Any other name yields an
// empty component, so the caller can use the result without a null check.
std::unique_ptr<juce::Component> OVPreferencesPanel::createComponentForPage(const juce::String& name) const
{
    if (name == Resources::Translate("General"))
        return std::make_unique<SettingsGeneralPanel>(trayAvailable);
    if (name == Resources::Translate("Recording"))
        return std::make_unique<SettingsRecordingAndStoragePanel>();
    if (name == Resources::Translate("Export"))
        return std::make_unique<SettingsExportPanel>(juce::String());
    return std::make_unique<juce::Component>();
}

void OVPreferencesPanel::setButtonSize(int size)
{
    buttonSize = size;
    resized();
}

juce::DialogWindow* OVPreferencesPanel::launch(bool trayAvailable)
{
    auto panel = std::make_unique<OVPreferencesPanel>(trayAvailable);
    // Taken before the panel is moved away. The look is not part of the panel, so the reference
    // stays good for the call.
    auto& look = panel->getLookAndFeel();
    return DialogLauncher::launch(std::move(panel), Resources::Translate("Settings"), nullptr, &look);
}

void OVPreferencesPanel::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(0);
        return;
    }
    // The button that is on is looked up rather than taken from the argument, because a button
    // switched off by the radio group can report a click too.
    for (auto* page : pageButtons)
        if (page->getToggleState())
        {
            setCurrentPage(page->getName());
            return;
        }
}

void OVPreferencesPanel::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
    {
        g.fillAll(theme->getDialogBackgroundColour());
        g.setColour(theme->getDialogBackgroundColour());
        g.fillRect(0, 0, getWidth(), buttonSize);
    }
    g.setColour(juce::Colour(202, 201, 202));
    g.drawHorizontalLine(buttonSize - 1, 0.0f, (float) getWidth());
}

void OVPreferencesPanel::resized()
{
    for (int i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setBounds(i * buttonSize, 0, buttonSize, buttonSize);
    // With 70-pixel buttons the page starts at 78 and, in a panel 590 high, gets 512 pixels. It
    // reaches down behind the OK button, which is why that button is brought to the front below.
    if (currentPage != nullptr)
        currentPage->setBounds(0, buttonSize + 8, getWidth(), juce::jmax(0, getHeight() - (buttonSize + 8)));
    okButton.setTopRightPosition(getWidth() - 15, getHeight() - 15 - okButton.getHeight());
    okButton.toFront(false);
}
} // namespace oc
