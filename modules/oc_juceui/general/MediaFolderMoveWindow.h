#pragma once

#include <oc_engine/storage/MediaFolderMover.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
/** Moves the storage folder behind a progress window (title "Moving media folder...", no cancel) and,
    when the move failed or was refused, says so in a warning box that names the files left behind.
    Nothing blocks the message thread: `start` returns at once and `onDone` runs on the message thread
    once the box (if any) was closed; the window deletes itself. The caller stores the new folder only
    when the result succeeded. [[ message_thread ]] */
class MediaFolderMoveWindow : private juce::ThreadWithProgressWindow
{
public:
    using Done = std::function<void(const MediaFolderMover::Result&)>;

    static void start(const juce::File& oldFolder, const juce::File& newFolder,
                      juce::int64 minimumRemainingBytes, Done onDone);

    /** The text of the warning box for a move that did not succeed. */
    static juce::String describeFailure(const MediaFolderMover::Result& result);

private:
    MediaFolderMoveWindow(const juce::File& oldFolder, const juce::File& newFolder,
                          juce::int64 minimumRemainingBytes, Done onDone);

    void run() override;
    void threadComplete(bool userPressedCancel) override;

    MediaFolderMover mover;
    MediaFolderMover::Result result;
    Done onDone;
};
} // namespace oc
