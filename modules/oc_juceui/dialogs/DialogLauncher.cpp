/*
 * Turns a ready-made component into a modal dialog window: launch fills in JUCE's LaunchOptions,
 * and launchAsync shows the window without waiting for its result.
 */
#include <oc_juceui/dialogs/DialogLauncher.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
juce::DialogWindow* DialogLauncher::launch(std::unique_ptr<juce::Component> panel, const juce::String& title,
                                           juce::Component* centreAround, juce::LookAndFeel* look)
{
    juce::DialogWindow::LaunchOptions options;
    // The panel pointer is empty from here on; the window deletes the panel.
    options.content.setOwned(panel.release());
    options.dialogTitle = title;
    options.componentToCentreAround = centreAround;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.escapeKeyTriggersCloseButton = false;
    auto& chosen = look != nullptr ? *look : juce::LookAndFeel::getDefaultLookAndFeel();
    // A look of another kind leaves JUCE's default background colour in place.
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&chosen))
        options.dialogBackgroundColour = theme->getDialogBackgroundColour();
    return options.launchAsync();
}
} // namespace oc
