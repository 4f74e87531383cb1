#include <oc_engine/export/iTunesBridge.h>

#include <oc_basics/files/FileUtils.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>

#include <cmath>

namespace oc
{
namespace
{
constexpr const char* header = "#EXTM3U";

/** One line of a playlist entry's title: line breaks and separators would start a new entry for common
    readers, and the format allows no control characters. */
juce::String singleLine(const juce::String& text)
{
    return StringUtils::singleLineText(text).trim();
}
} // namespace

iTunesBridge::iTunesBridge(const juce::File& f) : folder(f)
{
}

juce::File iTunesBridge::getPlaylist(const juce::String& playlistName) const
{
    auto name = FileUtils::LegalFileName(playlistName, 255 - 5);
    if (name.isEmpty())
        name = "Orvane";
    return folder.getChildFile(name + ".m3u8");
}

void iTunesBridge::addTrackToiTunes(const juce::File& file, bool, const juce::String& playlistName,
                                    double lengthInSeconds, const juce::String& artistAndTitle)
{
    const auto playlist = getPlaylist(playlistName);
    if (!file.isAChildOf(playlist.getParentDirectory()))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Could not add track to playlist: it lies outside %s",
                                  playlist.getParentDirectory().getFullPathName().toRawUTF8());
        return;
    }
    const auto entry = file.getRelativePathFrom(playlist.getParentDirectory()).replaceCharacter('\\', '/');

    // Other players may rewrite the playlist: its bytes are read as any text from outside.
    juce::StringArray lines;
    juce::MemoryBlock bytes;
    if (playlist.existsAsFile() && playlist.loadFileAsData(bytes))
        lines.addLines(StringUtils::textFromBytes(bytes.getData(), bytes.getSize()));
    lines.removeEmptyStrings();
    if (lines.contains(entry))
        return;
    if (lines.isEmpty() || lines[0].trim() != header)
        lines.insert(0, header);

    const auto seconds = lengthInSeconds > 0 ? (int) std::lround(lengthInSeconds) : -1;
    lines.add("#EXTINF:" + juce::String(seconds) + "," + singleLine(artistAndTitle));
    lines.add(entry);

    // Written beside the playlist and renamed over it, so a failure never leaves half a playlist.
    juce::TemporaryFile temporary(playlist);
    if (!temporary.getFile().replaceWithText(lines.joinIntoString("\n") + "\n", false, false, "\n") ||
        !temporary.overwriteTargetFileWithTemporary())
        CTracer::Instance().Write(CTracer::ERROR, "Could not add track to playlist %s",
                                  playlist.getFullPathName().toRawUTF8());
}
} // namespace oc
