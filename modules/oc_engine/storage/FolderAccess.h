#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Whether the program may use a folder for its files: it exists (it is created when missing) and a
    probe file can be created in it and removed again. Linux knows no sandbox grants, so this is the
    whole of "access" for the storage and the export folder. [[ any_thread ]] */
class FolderAccess
{
public:
    /** Creates the folder when needed and probes it; false when it is a file, cannot be made or is
        read-only. */
    static bool ensureWritable(const juce::File& folder);

    /** The export folder to use: the stored one when usable, else the default one (made when missing);
        answers the folder that was usable, or a nonexistent file when neither is. */
    static juce::File usableExportFolder(const juce::File& exportFolder, const juce::File& defaultFolder);
};
} // namespace oc
