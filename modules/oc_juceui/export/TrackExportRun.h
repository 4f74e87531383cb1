#pragma once

#include <oc_juceui/export/TrackExportPanel.h>

#include <functional>
#include <memory>

namespace oc
{
/** One export from start to end: the progress panel in the middle of the host, the conflict and error
    dialogs it leads to, and the user's answers turned into the next run. The host owns the run and
    deletes it when onEnded is called (after which the run touches nothing of its own).
    [[ message_thread ]] */
class TrackExportRun
{
public:
    TrackExportRun(juce::Component& host, const TrackExport::TrackRefs& trackRefs,
                   const juce::String& playlistName, std::function<void()> onEnded);
    ~TrackExportRun();

    TrackExportPanel& getPanel() { return *panel; }

private:
    void enterModal();
    void panelEnded(int code);
    void overwriteAnswered(int code);
    void errorAnswered(int code);
    void launchConflict(std::unique_ptr<juce::Component> content, int width, int height,
                        std::function<void(int)> answered);
    void end();

    juce::Component& host;
    std::unique_ptr<TrackExportPanel> panel;
    std::function<void()> onEnded;
    juce::Component::SafePointer<juce::DialogWindow> conflictWindow;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace oc
