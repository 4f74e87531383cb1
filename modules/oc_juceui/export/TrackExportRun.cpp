/*
 * Alternates between a modal progress panel and a modal dialog until the export ends. Construction
 * shows the panel, enters its modal state and starts the worker; the exit code comes back through
 * panelEnded(), which either ends the run or opens a dialog for a conflict or copy failure. The
 * answer goes to overwriteAnswered() or errorAnswered(), which enters the modal state again and
 * starts the next run on the same exporter. The modal callbacks hold a weak token on alive, so one
 * that arrives after the run's deletion does nothing.
 */
#include <oc_juceui/export/TrackExportRun.h>

#include <oc_juceui/export/ErrorConflictPanel.h>
#include <oc_juceui/export/OverwriteConflictPanel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_data/media/ITrackMedia.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
TrackExportRun::TrackExportRun(juce::Component& h, const TrackExport::TrackRefs& trackRefs,
                               const juce::String& playlistName, std::function<void()> ended)
    : host(h), panel(std::make_unique<TrackExportPanel>(trackRefs, playlistName)), onEnded(std::move(ended))
{
    // Centred in the host: 1000 by 700 gives x = 300 and y = 250.
    panel->setBounds((host.getWidth() - 400) / 2, (host.getHeight() - 200) / 2, 400, 200);
    host.addAndMakeVisible(*panel);
    panel->toFront(true);
    // The modal state comes before the worker, so that the callback for its exit code is in place
    // when the run ends.
    enterModal();
    panel->startExportThread(false, false, false);
}

TrackExportRun::~TrackExportRun()
{
    *alive = false;
    if (conflictWindow != nullptr)
        delete conflictWindow.getComponent();
    // The panel itself is deleted with the members; alive, declared last, goes before it, so the
    // tokens have expired by then.
    host.removeChildComponent(panel.get());
}

void TrackExportRun::enterModal()
{
    std::weak_ptr<bool> token = alive;
    panel->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [this, token](int code)
                               {
                                   if (!token.expired())
                                       panelEnded(code);
                               }),
                           false);
}

void TrackExportRun::panelEnded(int code)
{
    const auto ref = panel->getCurrentTrackRef();
    const auto media = ref != nullptr ? ref->getITrackMedia() : nullptr;
    // Only a conflict or a copy failure has a question to ask, and the dialog needs the media's
    // file to name the source.
    if ((code != TrackExportPanel::targetExists && code != TrackExportPanel::copyFailed) || media == nullptr)
    {
        end();
        return;
    }
    const auto source = media->getFile();
    const auto target = panel->getCurrentTarget();
    if (code == TrackExportPanel::targetExists)
        launchConflict(std::make_unique<OverwriteConflictPanel>(source, target), 480, 300,
                       [this](int answer) { overwriteAnswered(answer); });
    else
        launchConflict(std::make_unique<ErrorConflictPanel>(source, target), 400, 150,
                       [this](int answer) { errorAnswered(answer); });
}

void TrackExportRun::launchConflict(std::unique_ptr<juce::Component> content, int width, int height,
                                    std::function<void(int)> answered)
{
    content->setSize(width, juce::jmax(height, content->getHeight()));
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = Resources::Translate("Exporting Tracks");
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&host.getLookAndFeel()))
        options.dialogBackgroundColour = theme->getDialogBackgroundColour();
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = &host;
    // The dialog deletes itself when dismissed, which clears this pointer, so the destructor
    // deletes only one still open.
    conflictWindow = options.launchAsync();
    std::weak_ptr<bool> token = alive;
    juce::ModalComponentManager::getInstance()->attachCallback(
        conflictWindow, juce::ModalCallbackFunction::create(
                            [token, answered = std::move(answered)](int answer)
                            {
                                if (!token.expired())
                                    answered(answer);
                            }));
}

void TrackExportRun::overwriteAnswered(int code)
{
    if (code < 1 || code > 6)
    {
        end();
        return;
    }
    // Codes come in pairs, odd for this track and even for all: 4 gives always = true and choice =
    // (4 - 1) / 2 = 1, keep existing for all.
    const bool always = code % 2 == 0;
    const int choice = (code - 1) / 2; // 0 replace, 1 keep existing, 2 keep both
    auto exporter = panel->getTrackExporter();
    if (always)
    {
        if (choice == 0)
            exporter->setOverwriteForAll(true);
        else if (choice == 1)
            exporter->setKeepExistingForAll(true);
        else
            exporter->setKeepBothForAll(true);
    }
    enterModal();
    panel->startExportThread(choice == 0, choice == 1, choice == 2);
}

void TrackExportRun::errorAnswered(int code)
{
    if (code < 1 || code > 3)
    {
        end();
        return;
    }
    if (code == 3)
        panel->getTrackExporter()->setIgnoreErrorsForAll(true);
    enterModal();
    // 1 retries the track; 2 and 3 pass over it, 3 also having set the exporter to ignore errors
    // for all.
    panel->startExportThreadAfterError(code != 1);
}

void TrackExportRun::end()
{
    // The host deletes this run from here on; nothing of it may be used after the call.
    if (auto ended = onEnded)
        ended();
}
} // namespace oc
