/*
 * Assembles the page for the media folder and the recorded tracks, and asks before the folder is
 * moved. The folder block is a component of its own that this class owns and passes to addRow();
 * the toggles and combo boxes come from the base class. Their handlers store the value and then
 * raise the change notice, and a combo handler returns early when nothing changed. A confirmed
 * move touches no media files here: it stores a flag, saves the options and calls onQuitRequested,
 * which by default requests a restart.
 */
#include <oc_juceui/dialogs/SettingsRecordingAndStoragePanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/general/RestartRequest.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
/** The media folder's path with its Open and Move buttons and the explanation, framed. */
class SettingsRecordingAndStoragePanel::StorageSection : public juce::Component
{
public:
    StorageSection()
    {
        // The section has no parent yet, so this yields the default look and feel; with a
        // different one the plain label and button styles remain and the text is black.
        auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
        const auto colour = theme != nullptr ? theme->getDialogPrimaryTextColour() : juce::Colours::black;
        // Added first so that it lies behind the labels and buttons, as it covers the whole
        // section and would otherwise take their clicks.
        addAndMakeVisible(group);
        for (auto [label, text] : {std::pair{&caption, Resources::Translate("Media Folder")},
                                   std::pair{&path, Options::StorageDirectory().getFullPathName()}})
        {
            label->setText(text, juce::dontSendNotification);
            if (theme != nullptr)
                theme->prepareLabel(*label, theme->getRegularTextFont(), colour);
            label->setJustificationType(juce::Justification::centredLeft);
            addAndMakeVisible(label);
        }
        // The path label gets only the width the buttons leave over, so the tooltip carries the
        // full path.
        path.setTooltip(path.getText());
        description.setText(Resources::Translate("MediaFolderDesc"), juce::dontSendNotification);
        if (theme != nullptr)
            theme->prepareLabel(description, theme->getRegularTinyTextFont(), colour);
        description.setJustificationType(juce::Justification::topLeft);
        addAndMakeVisible(description);
        for (auto [button, key] : {std::pair{&openButton, "Open"}, std::pair{&moveButton, "Move"}})
        {
            button->getLabel().setText(Resources::Translate(key), juce::dontSendNotification);
            if (theme != nullptr)
                theme->prepareSecondaryTextButton(*button, theme->getRegularSmallTextFont());
            // Must happen before the first layout, because resized() moves the buttons by their
            // right edge and keeps their size.
            button->sizeToFitContent();
            addAndMakeVisible(button);
        }
    }

    // Works from the right edge inwards, since the button widths depend on the translated text. At
    // a width of 400 the Move button ends at 384 and Open ends 8 pixels before Move begins; the
    // path takes what is left.
    void resized() override
    {
        const int inset = 16;
        caption.setBounds(inset, inset, getWidth() - 2 * inset, 22);
        moveButton.setTopRightPosition(getWidth() - inset, caption.getBottom() + 4);
        openButton.setTopRightPosition(moveButton.getX() - 8, moveButton.getY());
        // The path shares its bottom edge with the buttons. The lower limit of 0 prevents a
        // negative width when long button texts use up the row.
        path.setBounds(inset, moveButton.getBottom() - 22, juce::jmax(0, openButton.getX() - 8 - inset), 22);
        description.setBounds(inset + 4, moveButton.getBottom() + 8, getWidth() - 2 * inset - 4, 56);
        group.setBounds(getLocalBounds());
    }

    OpaqueGroupComponent group{{}, {}};
    juce::Label caption, path, description;
    OVTextButton openButton{"Open Storage Button"}, moveButton{"Move Storage Button"};
};

SettingsRecordingAndStoragePanel::SettingsRecordingAndStoragePanel()
    : storage(std::make_unique<StorageSection>())
{
    // Capturing this is possible because the panel owns the section, so the buttons do not outlive
    // it.
    storage->openButton.onClick = [this] { openStorageFolder(); };
    storage->moveButton.onClick = [this] { confirmMove(); };
    // The next start carries out the move, before the library holds its files open.
    onQuitRequested = [] { RestartRequest::requestAndQuit(); };

    addSection("Storage");
    // The sum mirrors resized(): inset, caption, gap, a button 24 high, gap, description, inset,
    // together 146. A change to one of them must be made in both places.
    storage->setSize(400, 16 + 22 + 4 + 24 + 8 + 56 + 16);
    addRow(*storage, storage->getHeight());

    addSection("Tracks");
    // Values and display strings come from two separate calls and are matched by index, so both
    // must have the same order and length.
    const auto storageValues = Options::getMinimumRemainingStorageValues();
    // Used when the stored amount is not in the list; the selection event that follows then stores
    // this entry.
    int storageIndex = 3;
    for (size_t i = 0; i < storageValues.size(); ++i)
        if (storageValues[i] == Options::MinimumRemainingStorage())
            storageIndex = (int) i;
    addCombo("Free Storage To Keep", Options::getMinimumRemainingStorageStrings(), storageIndex,
             [storageValues](int index)
             {
                 // Catches the event from the initial selection, so merely opening the page raises
                 // no change notice.
                 if (storageValues[(size_t) index] == Options::MinimumRemainingStorage())
                     return;
                 Options::MinimumRemainingStorage(storageValues[(size_t) index]);
                 Options::raiseOptionsChanged();
             });
    const auto announce = [](void (*write)(bool))
    {
        // Copies the function pointer, because the parameter is gone by the time a toggle is
        // clicked.
        return [write](bool state)
        {
            write(state);
            Options::raiseOptionsChanged();
        };
    };
    addToggle(
        "Remove Partial Songs", 300, [] { return Options::RemovePartialMedias(); },
        announce(&Options::RemovePartialMedias));
    addToggle(
        "Remove Short Songs", 300, [] { return Options::RemoveShortMedias(); },
        announce(&Options::RemoveShortMedias));

    const auto lengths = Options::getMinimumMediaLengths();
    juce::StringArray lengthItems;
    int lengthIndex = 4;
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        // Number and unit are translated as one phrase: a length of 30 looks up "30 Seconds", so
        // each listed length needs its own entry to appear translated.
        lengthItems.add(Resources::Translate(juce::String(lengths[i]) + " Seconds"));
        if (lengths[i] == Options::MinimumMediaLength())
            lengthIndex = (int) i;
    }
    addCombo("Remove Songs Shorter", lengthItems, lengthIndex,
             [lengths](int index)
             {
                 if (lengths[(size_t) index] == Options::MinimumMediaLength())
                     return;
                 // Reached only for a value that differs from the stored one, including the
                 // fallback entry when the stored length is not listed.
                 Options::MinimumMediaLength(lengths[(size_t) index]);
                 Options::raiseOptionsChanged();
             });
    setSize(520, 590 - 78);
}

// Defined here, where StorageSection is a complete type, as the unique_ptr needs that to delete
// it.
SettingsRecordingAndStoragePanel::~SettingsRecordingAndStoragePanel() = default;

void SettingsRecordingAndStoragePanel::openStorageFolder()
{
    DesktopLauncher::openFolder(Options::StorageDirectory());
    // Closes the surrounding dialog with result 0; when the page is not inside a DialogWindow,
    // just the folder is opened.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void SettingsRecordingAndStoragePanel::confirmMove()
{
    // The question is asynchronous and this method returns at once. The panel may be deleted
    // before the answer comes, and the safe pointer then turns null.
    juce::Component::SafePointer<SettingsRecordingAndStoragePanel> self(this);
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::QuestionIcon)
                                     .withTitle(Resources::Translate("Move Orvane Media Folder"))
                                     .withMessage(Resources::Translate("Move Orvane Media Folder Confirm"))
                                     .withButton(Resources::Translate("Yes"))
                                     .withButton(Resources::Translate("No"))
                                     .withAssociatedComponent(this),
                                 [self](int result)
                                 {
                                     // "Yes" is the first of the two buttons and reports 1; any
                                     // other result leaves the options untouched.
                                     if (result != 1)
                                         return;
                                     Options::MoveStorage(true);
                                     // Stored now: the quit may end the program before the usual save.
                                     Options::TrySave();
                                     // If the panel is gone by now, the move request is still
                                     // stored, but no restart is asked for.
                                     if (self != nullptr && self->onQuitRequested)
                                         self->onQuitRequested();
                                 });
}
} // namespace oc
