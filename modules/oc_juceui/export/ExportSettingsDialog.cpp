/*
 * Puts the export settings page above an Export and a Cancel button and turns a click into the
 * modal result of the enclosing window. The playlist name is read live from the page, so it has to
 * be fetched while the dialog still exists. The page stores its option changes itself as they are
 * made, so Cancel does not undo them.
 */
#include <oc_juceui/export/ExportSettingsDialog.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
ExportSettingsDialog::ExportSettingsDialog(const TrackExport::TrackRefs& refs,
                                           const juce::String& playlistName)
    : trackRefs(refs), page(playlistName)
{
    // The dialog has no parent yet, so this is the default look-and-feel; null if that is another
    // class, and then JUCE's own fonts and colours stay.
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    addAndMakeVisible(page);
    for (auto [button, key] : {std::pair{&exportButton, "Export"}, std::pair{&cancelButton, "Cancel"}})
    {
        button->getLabel().setText(Resources::Translate(key), juce::dontSendNotification);
        if (theme != nullptr)
            theme->prepareSecondaryTextButton(*button, theme->getRegularTextFont());
        button->sizeToFitContent();
        button->addListener(this);
        addAndMakeVisible(button);
    }

    const auto linkFont = (theme != nullptr ? theme->getRegularSmallTextFont() : juce::Font(12.0f))
                              .withStyle(juce::Font::underlined);
    legalLink.setButtonText(Resources::Translate("Legal information"));
    legalLink.setFont(linkFont, false, juce::Justification::centred);
    if (theme != nullptr)
        legalLink.setColour(juce::HyperlinkButton::textColourId, theme->getDialogPrimaryTextColour());
    legalLink.setSize(130, juce::roundToInt(linkFont.getHeight()));
    legalLink.changeWidthToFitText();
    // Opened through the desktop launcher, never by the button's own URL handling.
    legalLink.setURL({});
    legalLink.onClick = [] { DesktopLauncher::openWebLink(legalPageUrl()); };
    addAndMakeVisible(legalLink);
    // Comes last because it triggers resized, which places the buttons and the link by the sizes
    // they were given above.
    setSize(545, 500);
}

ExportSettingsDialog::~ExportSettingsDialog() = default;

juce::String ExportSettingsDialog::legalPageUrl()
{
    // "de" leads to /de/legal; every other language gets /en/legal.
    return Options::HomePageUrl() + (Options::Lang() == "de" ? "/de/" : "/en/") + "legal";
}

void ExportSettingsDialog::buttonClicked(juce::Button* button)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(button == &exportButton ? 1 : 0);
}

void ExportSettingsDialog::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        g.fillAll(theme->getDialogBackgroundColour());
}

void ExportSettingsDialog::resized()
{
    exportButton.setTopRightPosition(getWidth() - 15, getHeight() - 15 - exportButton.getHeight());
    cancelButton.setTopRightPosition(exportButton.getX() - 15, exportButton.getY());
    legalLink.setTopLeftPosition(15, cancelButton.getBounds().getCentreY() - legalLink.getHeight() / 2);
    // Depends on the button row placed above. With buttons 24 high in a dialog 500 high the row
    // starts at 461, so the page gets 431 and ends 15 above it.
    page.setBounds(0, 15, getWidth(), juce::jmax(0, cancelButton.getY() - 15 - 15));
}
} // namespace oc
