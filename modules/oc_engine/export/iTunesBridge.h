#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Adds exported tracks to a playlist of the user's music library.

    On this desktop the music library is the export folder itself: the playlist is an M3U8 file named
    after the configured playlist beside the exported files (UTF-8, "#EXTM3U", one "#EXTINF" line with
    the length and "Artist - Title" per entry, paths relative to the playlist). Music players and file
    managers read it directly. Each file is listed once, and the bridge never deletes an exported file.
    [[ the exporter's worker thread ]] */
class iTunesBridge
{
public:
    /** Playlists are kept in folder (the export folder). */
    explicit iTunesBridge(const juce::File& folder);

    /** The playlist file for a playlist name: a legal file name in the folder with ".m3u8". */
    juce::File getPlaylist(const juce::String& playlistName) const;

    /** Appends the file to the playlist unless it is listed already. keepFile is accepted for the
        exporter's sake: a playlist refers to the file in place, so it is always kept. Failures are
        logged, never returned: the export itself has succeeded. */
    void addTrackToiTunes(const juce::File& file, bool keepFile, const juce::String& playlistName,
                          double lengthInSeconds, const juce::String& artistAndTitle);

private:
    juce::File folder;
};
} // namespace oc
