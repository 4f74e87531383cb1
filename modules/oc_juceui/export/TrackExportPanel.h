#pragma once

#include <oc_juceui/controls/OVTextButton.h>

#include <oc_engine/export/TrackExport.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace oc
{
/** The progress of one track export: it drives the exporter track by track on its own worker, shows the
    path being written and, at the end, how many tracks were exported, kept, passed over or failed.

    A run of the worker ends with an exit code; a conflict (1) or a copy failure (2) leaves the exporter
    on the track concerned so that the next run, started with the user's choice, begins with it again.
    The panel is modal while its worker runs and leaves its modal state with the exit code, except at the
    finish, where it stays open until "OK" or "Open Export Folder". Cancel never blocks the message thread:
    it asks the worker to stop (the copy stops between chunks and its temporary file goes), greys the
    button and closes once the worker has ended. [[ message_thread; the export loop on "Track Export" ]] */
class TrackExportPanel : public juce::Component,
                         private juce::Thread,
                         private juce::Timer,
                         private juce::Button::Listener
{
public:
    enum ExitCode
    {
        cancelled = 0,
        targetExists = 1,
        copyFailed = 2,
        finished = 3
    };

    /** How the tracks handed over were handled, counted over every run of one export. */
    struct Counts
    {
        int exported = 0, keptExisting = 0, stillRecording = 0, skipped = 0, failed = 0;
    };

    /** The destinations come from the settings; the export file is always written and kept. */
    TrackExportPanel(const TrackExport::TrackRefs& trackRefs, const juce::String& playlistName);
    ~TrackExportPanel() override;

    /** Starts a run with the one-shot choices for the current track. */
    void startExportThread(bool overwrite, bool keepExisting, bool keepBoth);
    /** Starts a run after a copy failure: skip passes over the current track, else it is retried. */
    void startExportThreadAfterError(bool skip);

    TrackExport::Ptr getTrackExporter() const { return exporter; }
    ITrackRef::Ptr getCurrentTrackRef() const { return exporter->getCurrentTrackRef(); }
    int getCurrentIndex() const { return exporter->getCurrentIndex(); }
    /** The target of the current track, as the worker computes it. */
    juce::File getCurrentTarget() const;

    Counts getCounts() const;
    /** The summary the finished view shows; empty before the finish. */
    juce::String getFinishText() const { return finishText; }
    bool isRunning() const { return !runEnded; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void run() override;
    void runLoop();
    void timerCallback() override;
    void buttonClicked(juce::Button*) override;

    void startRun();
    void showFinish();
    void setMessageImpl(const juce::String& text);
    juce::String composeFinishText() const;

    TrackExport::Ptr exporter;
    juce::String playlistName;
    juce::File exportFolder;
    int namingScheme;
    bool addToPlaylist;

    // One-shot choices; written by the message thread only while the worker is stopped.
    bool overwrite = false, keepExisting = false, keepBoth = false, skip = false;

    std::atomic<double> progress{0.0};
    double shownProgress = 0.0; ///< the bar's value, copied from progress in the timer
    std::atomic<int> exitCode{cancelled};
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> runEnded{true};
    std::atomic<int> exported{0}, keptExisting{0}, stillRecording{0}, skipped{0}, failed{0};

    juce::CriticalSection messageLock;
    juce::String message;
    juce::String finishText;

    juce::Label titleLabel;
    juce::ProgressBar progressBar{shownProgress};
    juce::Label messageLabel;
    OVTextButton cancelButton{"Cancel Button"};
    OVTextButton openFolderButton{"Export To Button"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackExportPanel)
};
} // namespace oc
