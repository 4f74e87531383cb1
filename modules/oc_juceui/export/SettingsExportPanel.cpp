/*
 * Shows the export options and hands changes to Options as they are made, with no apply step. The
 * constructor loads the stored values without notifying the listeners, and the listener methods
 * write later changes back. The folder takes a longer way: askUserForExportFolder opens an
 * asynchronous chooser, its result goes to useExportFolder, and that stores the folder only if it
 * can be written and then refreshes the label. An edited playlist name is stored only when the
 * panel was built with an empty one.
 */
#include <oc_juceui/export/SettingsExportPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/storage/FolderAccess.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
SettingsExportPanel::SettingsExportPanel(const juce::String& name) : playlistName(name)
{
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    const auto textColour = theme != nullptr ? theme->getDialogPrimaryTextColour() : juce::Colours::black;
    const auto font = theme != nullptr ? theme->getRegularTextFont() : juce::Font(13.0f);

    for (auto [label, key] : {std::pair{&exportCaption, "Export to"}, std::pair{&filenameCaption, "Filename"},
                              std::pair{&tagCaption, "ID3 Tag"}})
    {
        label->setText(Resources::Translate(key), juce::dontSendNotification);
        if (theme != nullptr)
            theme->prepareLabel(*label, font, textColour);
        label->setJustificationType(juce::Justification::centredRight);
        addAndMakeVisible(label);
    }
    // The captions share one column as wide as the widest of them: widths of 60, 95 and 50 give
    // 95, while widths that are all below 80 give 80. Without the theme the member's initial 80
    // stays.
    if (theme != nullptr)
        captionWidth =
            juce::jmax(80, theme->getWidthToFitText(filenameCaption), theme->getWidthToFitText(tagCaption),
                       theme->getWidthToFitText(exportCaption));

    const std::tuple<juce::ToggleButton*, const char*, bool, int> toggles[] = {
        {&playlistToggle, "Add to playlist", Options::ExportToiTunes(), 200},
        {&folderToggle, "Folder", true, 200},
        {&tagToggle, "Add ID3 Tag to file", Options::AddID3Tag(), 300},
        {&coverToggle, "Add Album Cover to ID3 Tag", Options::AddAlbumCoverToID3Tag(), 300}};
    for (auto [toggle, key, state, width] : toggles)
    {
        toggle->setButtonText(Resources::Translate(key));
        toggle->setColour(juce::ToggleButton::textColourId, textColour);
        toggle->setSize(width, 22);
        // Set before the listener is attached and without a notification, so loading a state does
        // not write it back to Options.
        toggle->setToggleState(state, juce::dontSendNotification);
        toggle->addListener(this);
        addAndMakeVisible(toggle);
    }
    // The export file is always written and kept; the playlist only lists it.
    folderToggle.setEnabled(false);

    if (theme != nullptr)
        theme->prepareEditor(playlistEditor, font);
    // A given name goes before the stored one. The false suppresses the change message, so filling
    // the editor does not count as an edit.
    playlistEditor.setText(playlistName.isNotEmpty() ? playlistName : Options::ExportToiTunesPlaylist(),
                           false);
    playlistEditor.addListener(this);
    addAndMakeVisible(playlistEditor);

    playlistDescription.setText(Resources::Translate("ExportToiTunesDesc"), juce::dontSendNotification);
    if (theme != nullptr)
        theme->prepareLabel(playlistDescription, theme->getRegularTinyTextFont(), textColour);
    playlistDescription.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(playlistDescription);

    addAndMakeVisible(folderGroup);
    // The group was added after the toggles and its bounds enclose the folder toggle, so it would
    // be drawn over it if it stayed in front.
    folderGroup.toBack();
    if (theme != nullptr)
        theme->prepareLabel(folderLabel, font, textColour);
    folderLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(folderLabel);
    for (auto [button, key] : {std::pair{&openButton, "Open"}, std::pair{&changeButton, "Change"}})
    {
        button->getLabel().setText(Resources::Translate(key), juce::dontSendNotification);
        if (theme != nullptr)
            theme->prepareSecondaryTextButton(*button, theme->getRegularSmallTextFont());
        button->sizeToFitContent();
        button->addListener(this);
        addAndMakeVisible(button);
    }

    const auto templates = Options::getExportFilenameTemplates();
    // ComboBox keeps id 0 for "nothing selected", so the ids start at 1. The setting holds the
    // zero-based index, not the id.
    for (int i = 0; i < templates.size(); ++i)
        templateBox.addItem(Resources::Translate(templates[i]), i + 1);
    const int stored = Options::ExportFilenameTemplate();
    // An index outside the list shows the first template: 7 with five templates selects 0. The
    // stored value itself is not corrected here.
    templateBox.setSelectedItemIndex(stored >= 0 && stored < templates.size() ? stored : 0,
                                     juce::dontSendNotification);
    templateBox.addListener(this);
    addAndMakeVisible(templateBox);

    // Runs resized once while the panel still has no size; setSize below then gives the real
    // layout.
    updateExportFolderLabel();
    setSize(545, 430);
}

SettingsExportPanel::~SettingsExportPanel() = default;

void SettingsExportPanel::updateExportFolderLabel()
{
    folderLabel.setText(Options::ExportDirectory().getFullPathName(), juce::dontSendNotification);
    // The label may have to shorten a long path, so the tooltip carries the whole of it.
    folderLabel.setTooltip(folderLabel.getText());
    resized();
}

// launchAsync returns at once and the FileChooser has to live until the user is done, so it is
// held in a member. Asking again replaces the earlier chooser.
void SettingsExportPanel::askUserForExportFolder()
{
    // JUCE's own browser: the native one needs zenity or kdialog, which may be missing.
    chooser = std::make_unique<juce::FileChooser>(Resources::Translate("Choose export folder"),
                                                  Options::ExportDirectory(), juce::String(), false);
    // Turns null when the panel is deleted, so a late callback does not reach into a destroyed
    // object.
    juce::Component::SafePointer<SettingsExportPanel> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode |
                             juce::FileBrowserComponent::canSelectDirectories,
                         [self](const juce::FileChooser& finished)
                         {
                             // A cancelled chooser has no results, and the folder then stays as it
                             // was.
                             if (self != nullptr && finished.getResults().size() == 1)
                                 self->useExportFolder(finished.getResult());
                         });
}

bool SettingsExportPanel::useExportFolder(const juce::File& folder)
{
    // Picking the current folder again counts as success without a write test, a save or a new
    // layout.
    if (folder == Options::ExportDirectory())
        return true;
    // Tested before the setting is touched, so a refused folder leaves both setting and label
    // unchanged. The message is asynchronous: false is returned while it is still on screen.
    if (!FolderAccess::ensureWritable(folder))
    {
        juce::AlertWindow::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::WarningIcon)
                .withTitle(Resources::Translate("Error"))
                .withMessage(Resources::Translate("Export folder not writable desc") + "\n" +
                             folder.getFullPathName())
                .withButton(Resources::Translate("OK"))
                .withAssociatedComponent(this),
            nullptr);
        return false;
    }
    Options::ExportDirectory(folder);
    // Only the folder is followed by a save here; the other handlers just set their option.
    Options::TrySave();
    updateExportFolderLabel();
    return true;
}

void SettingsExportPanel::comboBoxChanged(juce::ComboBox*)
{
    // The index is -1 while no item is selected, and that must not reach the setting.
    if (templateBox.getSelectedItemIndex() >= 0)
        Options::ExportFilenameTemplate(templateBox.getSelectedItemIndex());
}

void SettingsExportPanel::buttonClicked(juce::Button* button)
{
    // A toggle has already changed its state when the click arrives, so the new state can be
    // stored as it is.
    if (button == &playlistToggle)
        Options::ExportToiTunes(playlistToggle.getToggleState());
    else if (button == &tagToggle)
        Options::AddID3Tag(tagToggle.getToggleState());
    else if (button == &coverToggle)
        Options::AddAlbumCoverToID3Tag(coverToggle.getToggleState());
    else if (button == &changeButton)
        askUserForExportFolder();
    else if (button == &openButton)
    {
        DesktopLauncher::openFolder(Options::ExportDirectory());
        // Opening the folder also closes a surrounding dialog with 0, which the export dialog
        // treats like Cancel: no export starts. Outside a DialogWindow only the folder opens.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(0);
    }
}

void SettingsExportPanel::textEditorTextChanged(juce::TextEditor& editor)
{
    // The export dialog's name is for this export only; the settings page changes the stored one.
    if (playlistName.isEmpty())
        Options::ExportToiTunesPlaylist(editor.getText());
}

void SettingsExportPanel::resized()
{
    const int w = captionWidth;
    // With the smallest caption column of 80 the captions run from 15 to 95 and the controls start
    // at 110.
    const int x0 = w + 30;
    exportCaption.setBounds(15, 30, w, 44);
    playlistToggle.setTopLeftPosition(x0, 30);
    playlistEditor.setBounds(x0, 45 + playlistToggle.getHeight(), juce::jmax(0, getWidth() - 15 - x0), 30);
    playlistDescription.setBounds(w + 34, playlistEditor.getBottom(),
                                  juce::jmax(0, getWidth() - 30 - (w + 34)), 56);

    folderToggle.setTopLeftPosition(x0, playlistDescription.getBottom() + 30);
    const int rowY = folderToggle.getBottom() + 8;
    // This row is placed from right to left: Change at the edge, Open beside it, and the label
    // takes what is left. The label's width therefore depends on both buttons being in place.
    changeButton.setTopRightPosition(getWidth() - 30, rowY);
    openButton.setTopRightPosition(changeButton.getX() - 8, rowY);
    folderLabel.setBounds(x0, openButton.getBounds().getCentreY() - 11,
                          juce::jmax(0, openButton.getX() - 15 - x0), 22);
    // The frame is derived from the controls inside it and so comes after them: 15 above the
    // toggle, 15 below the Open button and 8 beyond the controls on either side. The rows below
    // hang from its bottom edge.
    folderGroup.setBounds(w + 22, folderToggle.getY() - 15, changeButton.getRight() + 8 - (w + 22),
                          openButton.getBottom() + 15 - (folderToggle.getY() - 15));

    filenameCaption.setBounds(15, folderGroup.getBottom() + 30, w, 30);
    templateBox.setBounds(x0, filenameCaption.getY(), 300, 30);
    tagCaption.setBounds(15, templateBox.getBottom() + 30, w, 22);
    tagToggle.setTopLeftPosition(x0, tagCaption.getY());
    coverToggle.setTopLeftPosition(x0, tagToggle.getBottom());
}
} // namespace oc
