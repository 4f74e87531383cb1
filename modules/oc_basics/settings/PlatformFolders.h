#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The folders the settings store starts from, as this platform places them. Tests steer them through
    the environment ($ORVANE_DATA_DIR, $XDG_DATA_HOME, $XDG_MUSIC_DIR, $HOME). [[ any_thread ]] */
struct PlatformFolders
{
    /** Where the database and the log live: $ORVANE_DATA_DIR, else $XDG_DATA_HOME/Orvane, else
        ~/.local/share/Orvane. Not created here. */
    static juce::File dataFolder();
    /** The default target of track export: "Orvane" in the user's music folder ($XDG_MUSIC_DIR, the
        XDG user-dirs file, else ~/Music). */
    static juce::File defaultExportFolder();
    /** Creates the folder (and its parents) readable by the user only; false when it cannot. */
    static bool createPrivateFolder(const juce::File& folder);
};
} // namespace oc
