/*
 * Exports the tracks on a worker thread while a timer on the message thread shows how far it is.
 * startRun launches both; runLoop goes through the tracks until it is finished, is cancelled or
 * needs a decision, and leaves the reason in exitCode before run sets runEnded. timerCallback then
 * shows the summary or closes the panel with that code. After a conflict or a failed copy the
 * exporter still stands on the same track, so calling a start method again with the user's answer
 * resumes there, and the counts carry on.
 */
#include <oc_juceui/export/TrackExportPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
constexpr int margin = 16;
constexpr int timerIntervalMs = 100;

OVLookAndFeelBase* themeOf(juce::Component& component)
{
    return dynamic_cast<OVLookAndFeelBase*>(&component.getLookAndFeel());
}

juce::String withCount(const juce::String& key, int count)
{
    return Resources::Translate(key).replace("{count}", juce::String(count));
}
} // namespace

// Folder, naming scheme and playlist switch are taken from Options once, so changing the settings
// during an export does not spread its files over two folders or two naming schemes.
TrackExportPanel::TrackExportPanel(const TrackExport::TrackRefs& trackRefs, const juce::String& name)
    : juce::Thread("Track Export"),
      playlistName(name),
      exportFolder(Options::ExportDirectory()),
      namingScheme(Options::ExportFilenameTemplate()),
      addToPlaylist(Options::ExportToiTunes())
{
    // The export file is always written and kept: the playlist only lists it.
    exporter = TrackExport::New(trackRefs, addToPlaylist, playlistName, true, exportFolder, namingScheme,
                                Options::AddID3Tag(), Options::AddAlbumCoverToID3Tag());
    // Lets a stop request reach into a running exportTrack call; runLoop can look at the thread's
    // own exit flag only before and after it.
    exporter->setAbortFlag(&abortRequested);

    auto* theme = themeOf(*this);
    titleLabel.setText(Resources::Translate("Exporting Tracks"), juce::dontSendNotification);
    if (theme != nullptr)
        theme->prepareDialogHeaderLabel(titleLabel);
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    addAndMakeVisible(progressBar);

    if (theme != nullptr)
        theme->prepareLabel(messageLabel, theme->getRegularTextFont(), theme->getDialogPrimaryTextColour());
    messageLabel.setBorderSize({});
    messageLabel.setJustificationType(juce::Justification::centredTop);
    messageLabel.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(messageLabel);

    for (auto* button : {&cancelButton, &openFolderButton})
    {
        button->getLabel().setText(
            Resources::Translate(button == &cancelButton ? "Cancel" : "Open Export Folder"),
            juce::dontSendNotification);
        if (theme != nullptr)
            theme->prepareSecondaryTextButton(*button, theme->getRegularTextFont());
        button->sizeToFitContent();
        button->addListener(this);
        // Adds the buttons hidden. Cancel is shown right after the loop, the folder button not
        // before showFinish.
        addChildComponent(button);
    }
    cancelButton.setVisible(true);
    setSize(400, 200);
}

TrackExportPanel::~TrackExportPanel()
{
    // The copy stops between chunks, so this wait is short even in the middle of a long file.
    abortRequested = true;
    // Waits without a limit, since JUCE would kill the thread by force after a timeout. The worker
    // uses this object's members and must be gone before they are destroyed.
    stopThread(-1);
}

// The three choices hold for the track the exporter stands on; runLoop clears them once that track
// is dealt with. skip is cleared so that the track is really tried.
void TrackExportPanel::startExportThread(bool overwriteOnce, bool keepExistingOnce, bool keepBothOnce)
{
    jassert(!isThreadRunning());
    overwrite = overwriteOnce;
    keepExisting = keepExistingOnce;
    keepBoth = keepBothOnce;
    skip = false;
    startRun();
}

// Skipping leaves the other choices alone, as runLoop clears them when it counts the failure. A
// retry runs with overwrite as its only choice, whatever was chosen before.
void TrackExportPanel::startExportThreadAfterError(bool skipTrack)
{
    jassert(!isThreadRunning());
    skip = skipTrack;
    if (!skip)
        overwrite = true, keepExisting = false, keepBoth = false;
    startRun();
}

void TrackExportPanel::startRun()
{
    // The last run has said it ended; this only waits for its last instructions.
    waitForThreadToExit(-1);
    // Reset before the thread and the timer start: with runEnded still true the first poll would
    // take the new run for a finished one and act on the old code.
    runEnded = false;
    exitCode = cancelled;
    cancelButton.setEnabled(true);
    startThread();
    startTimer(timerIntervalMs);
}

// Builds the name exactly as runLoop does, so after a conflict it names the file in question.
// Gives an empty File when there is no current track.
juce::File TrackExportPanel::getCurrentTarget() const
{
    const auto ref = exporter->getCurrentTrackRef();
    if (ref == nullptr)
        return {};
    return TrackExport::getExportFilename(exportFolder, namingScheme, ref, exporter->getCurrentIndex());
}

TrackExportPanel::Counts TrackExportPanel::getCounts() const
{
    Counts counts;
    counts.exported = exported;
    counts.keptExisting = keptExisting;
    counts.stillRecording = stillRecording;
    counts.failed = failed;
    return counts;
}

void TrackExportPanel::run()
{
    runLoop();
    // Set after runLoop has stored exitCode, because the message thread reads that code as soon as
    // it sees this flag.
    runEnded = true;
    // The panel reacts at once instead of at its next poll.
    juce::MessageManager::callAsync(
        [panel = juce::Component::SafePointer<TrackExportPanel>(this)]
        {
            if (panel != nullptr && panel->isTimerRunning())
                panel->timerCallback();
        });
}

// Ends with finished, cancelled, targetExists or copyFailed. In the last two cases next has not
// been called, so the following run begins with the same track and applies the user's answer to
// it.
void TrackExportPanel::runLoop()
{
    // An answer covers a single track; without this the next one would inherit it and be replaced
    // or skipped unasked.
    const auto clearChoices = [this] { overwrite = keepExisting = keepBoth = skip = false; };
    for (;;)
    {
        if (threadShouldExit())
        {
            exitCode = cancelled;
            return;
        }
        // A null reference is passed over and appears in none of the counts.
        if (const auto ref = exporter->getCurrentTrackRef(); ref != nullptr)
        {
            if (skip)
            {
                // The user passed over a track that failed to copy.
                ++failed;
                clearChoices();
            }
            else
            {
                const int index = exporter->getCurrentIndex();
                const auto target = TrackExport::getExportFilename(exportFolder, namingScheme, ref, index);
                // The share of tracks before this one: the third of four has index 2 and shows
                // 0.5. The bar reaches 1.0 only at the end of the list.
                progress = (double) index / (double) juce::jmax(1, exporter->count());
                setMessageImpl(target.getRelativePathFrom(exportFolder));

                // keepBoth goes before keepExisting here, while startExportThread takes them the
                // other way round.
                const int result = exporter->exportTrack(overwrite, keepBoth, keepExisting);
                if (result == TrackExport::done)
                {
                    // done also covers tracks that got no new file, so the outcome has to be told
                    // apart for the summary.
                    switch (exporter->getLastHandled())
                    {
                        case TrackExport::Handled::exported:
                            ++exported;
                            break;
                        case TrackExport::Handled::keptExisting:
                            ++keptExisting;
                            break;
                        case TrackExport::Handled::notFinished:
                            ++stillRecording;
                            break;
                    }
                    clearChoices();
                }
                else if (threadShouldExit())
                {
                    // Stopped in the middle of the copy: its temporary file is gone already.
                    exitCode = cancelled;
                    // This case stands ahead of the error cases, so a copy broken off by Cancel is
                    // not reported as a failure.
                    return;
                }
                else if (result == TrackExport::targetExists)
                {
                    exitCode = targetExists;
                    return;
                }
                else
                {
                    skip = false;
                    // Without "ignore for all" the failure is not counted yet: the panel closes,
                    // and ++failed follows at the top of the next run if the user skips the track.
                    // A successful retry therefore leaves no failure behind.
                    if (!exporter->getIgnoreErrorsForAll())
                    {
                        exitCode = copyFailed;
                        return;
                    }
                    ++failed;
                    clearChoices();
                }
            }
        }
        if (!exporter->next())
        {
            progress = 1.0;
            exitCode = finished;
            return;
        }
    }
}

// Called on the worker, which must not touch the label; the text waits under the lock until
// timerCallback fetches it.
void TrackExportPanel::setMessageImpl(const juce::String& text)
{
    const juce::ScopedLock lock(messageLock);
    message = text;
}

// Called by the timer and also directly by the call that run posts. Whichever comes first after
// the end stops the timer, and the posted call checks for a running timer, so the end is handled
// once.
void TrackExportPanel::timerCallback()
{
    shownProgress = progress;
    if (!runEnded)
    {
        juce::String text;
        {
            // Held only for the copy, so the worker does not have to wait while the label is
            // updated.
            const juce::ScopedLock lock(messageLock);
            text = message;
        }
        if (text != messageLabel.getText())
            messageLabel.setText(text, juce::dontSendNotification);
        return;
    }
    stopTimer();
    // A finished export keeps the panel open until the user clicks; the other codes close it at
    // once so that the caller can react.
    if (exitCode == finished)
        showFinish();
    else
        exitModalState(exitCode);
}

// The key is put together first and translated as a whole, so the translations need four
// sentences: one track or several, each with and without a playlist. With 3 of 5 tracks exported,
// 1 kept and 1 failed, the first line tells 3 of 5 and the second joins the other two counts. Zero
// counts are left out, and an empty track list gives an empty text.
juce::String TrackExportPanel::composeFinishText() const
{
    const int total = exporter->count();
    if (total == 0)
        return {};
    juce::String key = "Export finished. Exported {exported} of {numberoftracks} tracks to {foldername}";
    if (total == 1)
        key = "Export finished. Exported {exported} of 1 track to {foldername}";
    if (addToPlaylist)
        key << " and into the playlist {playlistname}";
    key << ".";
    auto text = Resources::Translate(key)
                    .replace("{exported}", juce::String(exported.load()))
                    .replace("{numberoftracks}", juce::String(total))
                    .replace("{playlistname}",
                             playlistName.isNotEmpty() ? playlistName : Options::ExportToiTunesPlaylist())
                    .replace("{foldername}", exportFolder.getFullPathName());

    juce::StringArray others;
    if (keptExisting > 0)
        others.add(withCount("ExportCountKept", keptExisting));
    if (stillRecording > 0)
        others.add(withCount("ExportCountStillRecording", stillRecording));
    if (failed > 0)
        others.add(withCount("ExportCountFailed", failed));
    if (!others.isEmpty())
        text << "\n" << others.joinIntoString(", ");
    return text;
}

void TrackExportPanel::showFinish()
{
    finishText = composeFinishText();
    progressBar.setVisible(false);
    messageLabel.setText(finishText, juce::dontSendNotification);
    openFolderButton.setVisible(true);
    cancelButton.getLabel().setText(Resources::Translate("OK"), juce::dontSendNotification);
    cancelButton.sizeToFitContent();
    // Needed because OK may differ in width from Cancel: both buttons are placed from the right
    // edge again, and the message moves up into the place of the hidden progress bar.
    resized();
}

// One button serves as Cancel during the run and as OK after it; runEnded decides which.
void TrackExportPanel::buttonClicked(juce::Button* button)
{
    if (button == &openFolderButton)
    {
        DesktopLauncher::openFolder(exportFolder);
        exitModalState(0);
        return;
    }
    if (!runEnded)
    {
        // The timer closes the panel once the worker has stopped.
        abortRequested = true;
        // The flag above stops the copy inside the exporter, this signal stops runLoop. Neither
        // waits, so the window keeps responding.
        signalThreadShouldExit();
        // Stays disabled until the panel closes or startRun enables it for another run.
        cancelButton.setEnabled(false);
        return;
    }
    // Keeps a poll that is still due from ending the modal state a second time.
    stopTimer();
    exitModalState(0);
}

void TrackExportPanel::paint(juce::Graphics& g)
{
    auto* theme = themeOf(*this);
    // Inset by half a pixel so that the outline, 1 wide, fills whole pixels: at a width of 400 its
    // left edge runs from 0 to 1 instead of being half cut off.
    const auto bounds = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(theme != nullptr ? theme->getDialogBackgroundColour() : juce::Colours::white);
    g.fillRoundedRectangle(bounds, 8.0f);
    g.setColour(juce::Colour(190, 190, 190));
    g.drawRoundedRectangle(bounds, 8.0f, 1.0f);
    if (theme != nullptr)
        theme->drawDialogTitleSeparator(g, 34, getWidth(), getHeight());
}

void TrackExportPanel::resized()
{
    const int titleWidth = juce::roundToInt(titleLabel.getFont().getStringWidthFloat(titleLabel.getText())) +
                           3 + titleLabel.getBorderSize().getLeftAndRight();
    titleLabel.setBounds((getWidth() - titleWidth) / 2, 0, titleWidth, 32);
    progressBar.setBounds(margin, 58, getWidth() - 2 * margin, 30);

    // Cancel is placed first, as the folder button and the message height are measured from it.
    cancelButton.setTopRightPosition(getWidth() - margin, getHeight() - margin - cancelButton.getHeight());
    openFolderButton.setTopRightPosition(cancelButton.getX() - margin, cancelButton.getY());

    // With the bar shown the message starts at 58 + 30 + 16 = 104, without it at 58, where the bar
    // was.
    const int messageTop = progressBar.isVisible() ? progressBar.getBottom() + margin : 58;
    messageLabel.setBounds(margin, messageTop, getWidth() - 2 * margin,
                           juce::jmax(0, cancelButton.getY() - messageTop));
}
} // namespace oc
