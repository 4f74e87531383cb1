#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** Where and how exported tracks are written: the playlist the exported files are listed in, the export
    folder, the file-name template and the tags. Every control writes its setting the moment it changes.
    The export file is always written and kept, so the folder toggle shows on and cannot be changed.
    Serves as the "Export" page of the settings window (empty playlist name: edits of the name are stored)
    and as the body of the export dialog (a given name: edits are only for this export).
    [[ message_thread ]] */
class SettingsExportPanel : public juce::Component,
                            private juce::ComboBox::Listener,
                            private juce::Button::Listener,
                            private juce::TextEditor::Listener
{
public:
    explicit SettingsExportPanel(const juce::String& playlistName);
    ~SettingsExportPanel() override;

    /** The playlist name as edited. */
    juce::String getPlaylistName() const { return playlistEditor.getText(); }

    void updateExportFolderLabel();
    /** Lets the user pick another export folder (asynchronously); a folder that cannot be written is
        refused with a message and changes nothing. */
    void askUserForExportFolder();
    /** Takes a chosen folder as the chooser would; false when it was refused. */
    bool useExportFolder(const juce::File& folder);

    void resized() override;

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;

    juce::String playlistName;
    juce::Label exportCaption, playlistDescription, folderLabel, filenameCaption, tagCaption;
    juce::ToggleButton playlistToggle, folderToggle, tagToggle, coverToggle;
    juce::TextEditor playlistEditor;
    OpaqueGroupComponent folderGroup{{}, {}};
    OVTextButton openButton{"Export Folder Open Button"}, changeButton{"Export Folder Change Button"};
    juce::ComboBox templateBox;
    int captionWidth = 80;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsExportPanel)
};
} // namespace oc
