/*
 * Judges a folder by really writing to it, and picks the first of two candidates that passes.
 */
#include "FolderAccess.h"

namespace oc
{
bool FolderAccess::ensureWritable(const juce::File& folder)
{
    if (folder == juce::File() || folder.existsAsFile())
        return false;
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;
    // An unused name, so that no existing file is overwritten.
    const auto probe = folder.getNonexistentChildFile(".orvane-probe", ".tmp", false);
    if (!probe.replaceWithText("probe"))
        return false;
    // A folder that keeps the probe undeletable counts as unusable.
    return probe.deleteFile();
}

juce::File FolderAccess::usableExportFolder(const juce::File& exportFolder, const juce::File& defaultFolder)
{
    if (ensureWritable(exportFolder))
        return exportFolder;
    if (ensureWritable(defaultFolder))
        return defaultFolder;
    return {};
}
} // namespace oc
