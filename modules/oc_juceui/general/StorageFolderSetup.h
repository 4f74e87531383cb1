#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
/** The start-up steps for the program's folders: the storage folder must be usable (else the user picks
    it or goes back to the default), a move the user requested in the settings is carried out, and the
    export folder falls back to the default one when it cannot be used. Every question is an
    asynchronous box; `done` runs on the message thread once the steps are over. [[ message_thread ]] */
class StorageFolderSetup
{
public:
    /** Answers the chosen folder, or a nonexistent file when the user cancelled. */
    using FolderChooser = std::function<void(const juce::String& title, const juce::File& start,
                                             std::function<void(const juce::File&)> chosen)>;

    /** done(false): no usable storage folder; start-up must stop. */
    static void secureStorageFolder(std::function<void(bool usable)> done);

    /** The export folder to use now (made when missing); stores the default when the stored one is
        unusable. */
    static juce::File secureExportFolder();

    /** Replaces the folder chooser (JUCE's own browser); tests answer directly. Null restores it. */
    static void setFolderChooser(FolderChooser chooser);

private:
    static void askForFolder(const juce::String& title, const juce::String& message, bool allowKeep,
                             std::function<void(int answer, const juce::File& folder)> answered);
    static void moveIfRequested(bool currentUsable, std::function<void(bool usable)> done);
};
} // namespace oc
