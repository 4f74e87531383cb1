/*
 * Moves the media folder on a background thread behind a progress window, then reports the outcome
 * to the caller. The window created by start owns itself: run stores the result on the worker
 * thread, and threadComplete reads it on the message thread after the worker has ended, which is
 * why no lock guards it.
 */
#include <oc_juceui/general/MediaFolderMoveWindow.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
// Keeps the failure message short enough for an alert when many files are left.
constexpr int filesNamedAtMost = 10;
}

// The flags ask for a progress bar but no cancel button, so the user cannot stop a move halfway.
MediaFolderMoveWindow::MediaFolderMoveWindow(const juce::File& oldFolder, const juce::File& newFolder,
                                             juce::int64 minimumRemainingBytes, Done done)
    : juce::ThreadWithProgressWindow(Resources::Translate("Moving media folder..."), true, false, 10000),
      mover(oldFolder, newFolder, minimumRemainingBytes),
      onDone(std::move(done))
{
}

void MediaFolderMoveWindow::start(const juce::File& oldFolder, const juce::File& newFolder,
                                  juce::int64 minimumRemainingBytes, Done onDone)
{
    // Deletes itself once the thread has ended and the caller was told.
    auto* window = new MediaFolderMoveWindow(oldFolder, newFolder, minimumRemainingBytes, std::move(onDone));
    // Returns at once; the outcome arrives only through onDone.
    window->launchThread();
}

void MediaFolderMoveWindow::run()
{
    result = mover.run(
        [this](const juce::String& statusKey, double share)
        {
            // The mover reports a text key, which is translated here for display.
            setStatusMessage(Resources::Translate(statusKey));
            setProgress(share);
        });
}

juce::String MediaFolderMoveWindow::describeFailure(const MediaFolderMover::Result& result)
{
    using Outcome = MediaFolderMover::Outcome;
    switch (result.outcome)
    {
        case Outcome::moved:
            return {};
        case Outcome::sameFolder:
            return Resources::Translate("Media folder same desc");
        case Outcome::nestedFolder:
            return Resources::Translate("Media folder nested desc");
        case Outcome::folderNotWritable:
            return Resources::Translate("Media folder not writable desc");
        case Outcome::notEnoughSpace:
            // The size needed comes first in the brackets, the free size second.
            return Resources::Translate("Media folder no space desc") + " (" +
                   juce::File::descriptionOfSizeInBytes(result.bytesNeeded) + " / " +
                   juce::File::descriptionOfSizeInBytes(result.bytesFree) + ")";
        case Outcome::filesNotMoved:
            break;
    }
    juce::StringArray named;
    for (int i = 0; i < juce::jmin(filesNamedAtMost, result.filesLeft.size()); ++i)
        named.add(result.filesLeft[i]);
    // The number is the total, not the rest: with 12 files left, ten are named and the last line
    // reads "... (12)". With exactly ten there is no such line.
    if (result.filesLeft.size() > filesNamedAtMost)
        named.add("... (" + juce::String(result.filesLeft.size()) + ")");
    return Resources::Translate("File copying failed desc") + "\n" + named.joinIntoString("\n");
}

void MediaFolderMoveWindow::threadComplete(bool)
{
    // The result is copied and the callback moved out because the alert is answered later, when
    // this window may be gone.
    const auto finished = result;
    auto done = std::move(onDone);
    // Deleted from a later message, since the base class is still running the code that called
    // this method.
    juce::MessageManager::callAsync([this] { delete this; });
    if (finished.succeeded())
    {
        // Success is reported straight away without a message; after a failure the caller hears of
        // it only once the alert is dismissed. An empty callback is allowed in both cases.
        if (done)
            done(finished);
        return;
    }
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(Resources::Translate("File copying failed"))
                                     .withMessage(describeFailure(finished))
                                     .withButton(Resources::Translate("OK")),
                                 [done, finished](int)
                                 {
                                     if (done)
                                         done(finished);
                                 });
}
} // namespace oc
