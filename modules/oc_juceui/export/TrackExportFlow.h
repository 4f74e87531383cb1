#pragma once

#include <oc_juceui/export/ExportSettingsDialog.h>
#include <oc_juceui/export/TrackExportRun.h>

namespace oc
{
/** The whole export chain the main panel starts when the user exports tracks: the export dialog, then,
    on "Export", the export run inside the host. One export at a time; a new start replaces an open
    dialog. The host owns the flow for its lifetime. [[ message_thread ]] */
class TrackExportFlow
{
public:
    explicit TrackExportFlow(juce::Component& host);
    ~TrackExportFlow();

    /** Opens the export dialog for the tracks; an empty playlist name shows the stored one. */
    void start(const TrackExport::TrackRefs& trackRefs, const juce::String& playlistName);

    ExportSettingsDialog* getDialog() const;
    TrackExportRun* getRun() const { return run.get(); }

private:
    void dialogClosed(int result, const TrackExport::TrackRefs& trackRefs, const juce::String& playlistName);

    juce::Component& host;
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;
    std::unique_ptr<TrackExportRun> run;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace oc
