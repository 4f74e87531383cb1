#pragma once

#include <oc_basics/db/Database.h>

namespace oc
{
/** A station playlist URL under which a station is published, and the reader of such playlists. */
class RadioPlaylist
{
public:
    /** The most of a downloaded playlist that is read; station playlists are a few lines long, so
        anything beyond this is not a playlist worth parsing. */
    static constexpr int maxPlaylistBytes = 256 * 1024;

    RadioPlaylist() = default;

    /** Keys "id", "rid" (both 64-bit), "url", "br", "oc", "ac", "di"; a missing flag reads false. */
    static RadioPlaylist FromJson(const juce::var& json);
    /** Columns RadioPlaylistID, RadioID, Url, Bitrate, Active, Disabled; OfflineCount 0. */
    static RadioPlaylist FromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt);
    juce::var ToJson() const;

    /** The stream URLs a downloaded station playlist (M3U, PLS, ASX or RAM) names, in order of first
        appearance and without duplicates (ignoring case). Only http and https entries are taken; only
        the first maxPlaylistBytes of the content are read; an ASX document is parsed without fetching
        or expanding anything. An unknown format gives an empty list and an error line in the log.
        [[ any_thread ]] */
    static juce::StringArray AnalyzePlaylistStream(const juce::String& url, const juce::String& contentType,
                                                   const juce::String& content);

    juce::int64 RadioPlaylistID() const { return radioPlaylistID; }
    void RadioPlaylistID(juce::int64 value) { radioPlaylistID = value; }
    juce::int64 RadioID() const { return radioID; }
    void RadioID(juce::int64 value) { radioID = value; }
    const juce::String& Url() const { return url; }
    void Url(const juce::String& value) { url = value; }
    int Bitrate() const { return bitrate; }
    void Bitrate(int value) { bitrate = value; }
    bool Active() const { return active; }
    void Active(bool value) { active = value; }
    bool Disabled() const { return disabled; }
    void Disabled(bool value) { disabled = value; }
    int OfflineCount() const { return offlineCount; }
    void OfflineCount(int value) { offlineCount = value; }

private:
    juce::int64 radioPlaylistID = 0;
    juce::int64 radioID = 0;
    juce::String url;
    int bitrate = 0;
    bool active = true;
    bool disabled = false;
    int offlineCount = 0;
};
} // namespace oc
