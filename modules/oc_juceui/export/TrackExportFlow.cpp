/*
 * Leads an export from the settings dialog to the running export. start opens the modal dialog;
 * its callback reads the playlist name and calls dialogClosed, which creates a TrackExportRun only
 * for result 1. Callbacks that come later hold a weak reference to alive, which expires with the
 * flow, so they return before using a destroyed object.
 */
#include <oc_juceui/export/TrackExportFlow.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
TrackExportFlow::TrackExportFlow(juce::Component& h) : host(h)
{
}

TrackExportFlow::~TrackExportFlow()
{
    *alive = false;
    if (dialogWindow != nullptr)
        delete dialogWindow.getComponent();
}

ExportSettingsDialog* TrackExportFlow::getDialog() const
{
    return dialogWindow != nullptr ? dynamic_cast<ExportSettingsDialog*>(dialogWindow->getContentComponent())
                                   : nullptr;
}

void TrackExportFlow::start(const TrackExport::TrackRefs& trackRefs, const juce::String& playlistName)
{
    // The pointer turns null by itself once a window is gone, so this deletes only a dialog that
    // is still open.
    if (dialogWindow != nullptr)
        delete dialogWindow.getComponent();

    juce::DialogWindow::LaunchOptions options;
    // The window takes over the dialog and deletes it along with itself.
    options.content.setOwned(new ExportSettingsDialog(trackRefs, playlistName));
    options.content->setSize(545, 500);
    options.dialogTitle = Resources::Translate("Export Tracks");
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&host.getLookAndFeel()))
        options.dialogBackgroundColour = theme->getDialogBackgroundColour();
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = &host;
    dialogWindow = options.launchAsync();

    std::weak_ptr<bool> token = alive;
    // The window and its content go before the callback runs: what the run needs is read now and when
    // the dialog closes, through the content still alive at that moment.
    juce::Component::SafePointer<juce::DialogWindow> window = dialogWindow;
    // Must follow launchAsync: the callback can only be attached to a component that is already
    // modal.
    juce::ModalComponentManager::getInstance()->attachCallback(
        dialogWindow,
        juce::ModalCallbackFunction::create(
            [this, token, trackRefs, window](int result)
            {
                if (token.expired())
                    return;
                // Stays empty when the content can no longer be reached.
                juce::String name;
                if (window != nullptr)
                    if (auto* dialog = dynamic_cast<ExportSettingsDialog*>(window->getContentComponent()))
                        name = dialog->getPlaylistName();
                dialogClosed(result, trackRefs, name);
            }));
}

void TrackExportFlow::dialogClosed(int result, const TrackExport::TrackRefs& trackRefs,
                                   const juce::String& playlistName)
{
    if (result != 1)
        return;
    // Assigning alone would build the new run before destroying the old one; the reset first makes
    // sure that the two never exist together.
    run.reset();
    run = std::make_unique<TrackExportRun>(host, trackRefs, playlistName,
                                           [this, token = std::weak_ptr<bool>(alive)]
                                           {
                                               if (token.expired())
                                                   return;
                                               // Deleted later: the run is still on the stack here.
                                               juce::MessageManager::callAsync(
                                                   [this, token]
                                                   {
                                                       // Tested a second time because the flow may be
                                                       // destroyed between posting this call and running
                                                       // it.
                                                       if (!token.expired())
                                                           run.reset();
                                                   });
                                           });
}
} // namespace oc
