/*
 * Shows one text file in a read-only, scrolling editor that fills the panel. The constructor reads
 * the file once, so later changes to it appear only in a newly opened panel.
 */
#include <oc_juceui/dialogs/LicencesPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
LicencesPanel::LicencesPanel()
{
    text.setMultiLine(true, true);
    text.setReadOnly(true);
    text.setScrollbarsShown(true);
    text.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    const auto file = licencesFile();
    // A missing file gives a translated notice instead of an empty editor.
    text.setText(file.existsAsFile() ? file.loadFileAsString()
                                     : Resources::Translate("The licence texts could not be found."),
                 false);
    addAndMakeVisible(text);
}

juce::File LicencesPanel::licencesFile()
{
    return Resources::ResourcesFolder().getChildFile("LICENSES.txt");
}

void LicencesPanel::showInWindow(juce::Component* opener)
{
    auto panel = std::make_unique<LicencesPanel>();
    // Sized before the window takes it over, because the window is fitted around its content.
    panel->setSize(640, 480);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(panel.release());
    options.dialogTitle = Resources::Translate("Licences");
    // Centres on the whole window that holds the opener, not on the opener itself, which may be
    // just a button.
    options.componentToCentreAround = opener != nullptr ? opener->getTopLevelComponent() : nullptr;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.escapeKeyTriggersCloseButton = true;
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&juce::LookAndFeel::getDefaultLookAndFeel()))
        options.dialogBackgroundColour = theme->getDialogBackgroundColour();
    options.launchAsync();
}

void LicencesPanel::resized()
{
    text.setBounds(getLocalBounds().reduced(8));
}
} // namespace oc
