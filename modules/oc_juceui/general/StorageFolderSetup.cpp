/*
 * Runs the start-up questions about folders as a chain of asynchronous callbacks that hands `done`
 * from step to step. secureStorageFolder() settles the current folder first and then passes its
 * verdict to moveIfRequested(), which carries out a pending move or reports straight away. The
 * steps share no object: what they decide is written to Options and saved at once, and the next
 * step reads it from there. secureExportFolder() stands apart from the chain and answers directly.
 */
#include <oc_juceui/general/StorageFolderSetup.h>

#include <oc_juceui/general/MediaFolderMoveWindow.h>

#include <oc_engine/storage/FolderAccess.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
// The values serve both as button results of the box and as the answer passed to the callback.
// keepExisting has to stay 0, because JUCE reports 0 for a box that is dismissed without a button.
enum Answer
{
    keepExisting = 0,
    resetToDefault = 1,
    selectFolder = 2
};

// Built on first use and shared by the whole process. An empty function means that JUCE's browser
// is used.
StorageFolderSetup::FolderChooser& chooserOverride()
{
    static StorageFolderSetup::FolderChooser chooser;
    return chooser;
}

void chooseFolder(const juce::String& title, const juce::File& start,
                  std::function<void(const juce::File&)> chosen)
{
    if (chooserOverride())
    {
        chooserOverride()(title, start, std::move(chosen));
        return;
    }
    // JUCE's own browser: the native one needs zenity or kdialog, which may be missing.
    auto chooser = std::make_shared<juce::FileChooser>(title, start, juce::String(), false);
    // The callback holds the chooser as well, which keeps it alive after this function has
    // returned; destroying it would close the browser. A cancelled browser has no results and is
    // answered with an empty juce::File.
    chooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [chooser, chosen](const juce::FileChooser& finished)
        { chosen(finished.getResults().size() == 1 ? finished.getResult() : juce::File()); });
}

// The title is a key that is translated here, while the message must arrive ready to show. The
// continuation runs however the box is closed, so the start-up chain goes on.
void warn(const juce::String& titleKey, const juce::String& message, std::function<void()> then)
{
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(Resources::Translate(titleKey))
                                     .withMessage(message)
                                     .withButton(Resources::Translate("OK")),
                                 [then](int) { then(); });
}
} // namespace

void StorageFolderSetup::setFolderChooser(FolderChooser chooser)
{
    chooserOverride() = std::move(chooser);
}

void StorageFolderSetup::askForFolder(const juce::String& title, const juce::String& message, bool allowKeep,
                                      std::function<void(int, const juce::File&)> answered)
{
    // Built by hand rather than from MessageBoxOptions: JUCE numbers two buttons 1 and 0, so "Reset to
    // default" would read as the box being closed. Here 0 is only ever "keep" or closed.
    auto* box = new juce::AlertWindow(title, message, juce::MessageBoxIconType::QuestionIcon);
    // The folder that goes with the answer is the picked one here and the application data folder
    // for the reset, so callers can treat both answers alike.
    box->addButton(Resources::Translate("Select folder"), selectFolder);
    box->addButton(Resources::Translate("Reset to default"), resetToDefault);
    if (allowKeep)
        box->addButton(Resources::Translate("Keep existing"), keepExisting, juce::KeyPress(juce::KeyPress::escapeKey));
    // The last argument lets JUCE delete the box once it is dismissed, so nothing here owns or
    // deletes it.
    box->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [title, answered](int button)
            {
                // A cancelled chooser gives a file that does not exist, which is turned into
                // keepExisting. Callers therefore have one answer to check for "no choice made".
                if (button == selectFolder)
                    chooseFolder(title, Options::StorageDirectory(),
                                 [answered](const juce::File& folder)
                                 { answered(folder.exists() ? selectFolder : keepExisting, folder); });
                else if (button == resetToDefault)
                    answered(resetToDefault, Options::AppDataDirectory());
                else
                    answered(keepExisting, {});
            }),
        true);
}

void StorageFolderSetup::secureStorageFolder(std::function<void(bool)> done)
{
    const auto storage = Options::StorageDirectory();
    if (FolderAccess::ensureWritable(storage))
    {
        moveIfRequested(true, std::move(done));
        return;
    }
    const auto message = "Can't access the Orvane storage folder " + storage.getFullPathName() +
                         ". Please select the folder where Orvane currently stores media files.";
    askForFolder(Resources::Translate("Error"), message, false,
                 [done](int answer, const juce::File& folder)
                 {
                     // The box has no "Keep existing" button here, so this answer means that it
                     // was closed or the chooser cancelled. The chain still goes on with false: a
                     // requested move can yet supply a usable folder, and without one done(false)
                     // follows.
                     if (answer == keepExisting || !FolderAccess::ensureWritable(folder))
                     {
                         moveIfRequested(false, done);
                         return;
                     }
                     // Stored before the next step, because moveIfRequested() reads this option as
                     // the folder to move from.
                     Options::StorageDirectory(folder);
                     Options::TrySave();
                     moveIfRequested(true, done);
                 });
}

void StorageFolderSetup::moveIfRequested(bool currentUsable, std::function<void(bool)> done)
{
    if (!Options::MoveStorage())
    {
        done(currentUsable);
        return;
    }
    // The request is used up by this start, whatever the user answers.
    Options::MoveStorage(false);
    // Saved before the box opens, so that ending the program while it is up does not bring the
    // question back at the next start.
    Options::TrySave();
    askForFolder(Resources::Translate("Select new media folder"),
                 Resources::Translate("Select new media folder desc"), true,
                 [currentUsable, done](int answer, const juce::File& chosen)
                 {
                     if (answer == keepExisting)
                     {
                         done(currentUsable);
                         return;
                     }
                     // Checked before any setting changes. If the new folder fails, the old
                     // verdict is passed on: true goes on with the old folder, false ends in
                     // done(false).
                     const bool newUsable = FolderAccess::ensureWritable(chosen);
                     if (!newUsable)
                     {
                         warn("Can't access the selected media folder",
                              Resources::Translate("Can't access the selected media folder desc"),
                              [done, currentUsable] { done(currentUsable); });
                         return;
                     }
                     if (!currentUsable)
                     {
                         // Nothing to move from: the new folder is simply used.
                         Options::StorageDirectory(chosen);
                         Options::TrySave();
                         warn("Can't access the old media folder",
                              Resources::Translate("Can't access the old media folder desc"),
                              [done] { done(true); });
                         return;
                     }
                     // The old folder is known to be usable at this point, so done(true) holds for
                     // both outcomes. With /a stored and /b chosen, success stores /b and a
                     // failure leaves /a in use.
                     MediaFolderMoveWindow::start(Options::StorageDirectory(), chosen,
                                                  Options::MinimumRemainingStorage(),
                                                  [done, chosen](const MediaFolderMover::Result& result)
                                                  {
                                                      // After a failure the old folder and setting stay.
                                                      if (result.succeeded())
                                                      {
                                                          Options::StorageDirectory(chosen);
                                                          Options::TrySave();
                                                      }
                                                      done(true);
                                                  });
                 });
}

juce::File StorageFolderSetup::secureExportFolder()
{
    // An empty file as the result means that neither folder can be used; it is returned as it is
    // and nothing is stored. The comparison avoids a save when the stored folder is still the one
    // in use.
    const auto folder =
        FolderAccess::usableExportFolder(Options::ExportDirectory(), Options::DefaultExportDirectory());
    if (folder != juce::File() && folder != Options::ExportDirectory())
    {
        Options::ExportDirectory(folder);
        Options::TrySave();
    }
    return folder;
}
} // namespace oc
