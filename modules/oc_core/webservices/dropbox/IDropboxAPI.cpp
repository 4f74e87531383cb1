/*
 * Maps remote paths to files below the local sync folder and back. PathToAbsoluteFilename applies
 * IsSafePath before it builds a name and answers a refused path with an empty juce::File, which
 * callers must test for before touching the disk.
 */
#include <oc_core/webservices/dropbox/IDropboxAPI.h>

#include <oc_basics/settings/Options.h>

namespace oc
{
juce::File IDropboxAPI::LocalFolder()
{
    return Options::StorageDirectory().getChildFile("dropbox");
}

bool IDropboxAPI::IsSafePath(const juce::String& path)
{
    const auto relative = path.startsWithChar('/') ? path.substring(1) : path;
    if (relative.isEmpty())
        return false;
    for (auto p = relative.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    // One leading "/" is already gone, so "//a" still yields an empty first segment and is
    // refused.
    for (const auto& segment : juce::StringArray::fromTokens(relative, "/", ""))
    {
        if (segment.isEmpty() || segment == "." || segment == ".." || segment == "~")
            return false;
    }
    return true;
}

juce::File IDropboxAPI::PathToAbsoluteFilename(const juce::String& path)
{
    if (!IsSafePath(path))
        return {};
    const auto folder = LocalFolder();
    // Joined as text: juce::File::getChildFile would take a segment starting with "~" as the home folder.
    const auto relative = path.startsWithChar('/') ? path.substring(1) : path;
    const juce::File file(folder.getFullPathName() + "/" + relative);
    // Tests the finished file name, where the checks above saw only the text.
    return file.isAChildOf(folder) ? file : juce::File();
}

juce::String IDropboxAPI::AbsoluteFilenameToPath(const juce::File& file)
{
    const auto relative = file.getRelativePathFrom(LocalFolder());
    return relative.startsWithChar('/') ? relative : "/" + relative;
}
} // namespace oc
