#pragma once

#include <oc_core/entities/Media.h>

namespace oc
{
/** One entry of a mobile playlist: a place in the list pointing at one recorded media. A copyable
    value; copies share the media. */
class PlaylistEntry
{
public:
    PlaylistEntry() = default;

    juce::int64 PlaylistEntryID() const { return playlistEntryID; }
    void PlaylistEntryID(juce::int64 value) { playlistEntryID = value; }
    juce::int64 PlaylistID() const { return playlistID; }
    void PlaylistID(juce::int64 value) { playlistID = value; }
    juce::int64 MediaID() const { return mediaID; }
    void MediaID(juce::int64 value) { mediaID = value; }
    juce::int64 DropboxID() const { return dropboxID; }
    void DropboxID(juce::int64 value) { dropboxID = value; }
    const Media::Ptr& EntryMedia() const { return media; }
    void EntryMedia(const Media::Ptr& value) { media = value; }
    int Pos() const { return pos; }
    void Pos(int value) { pos = value; }
    const juce::Time& Created() const { return created; }
    void Created(const juce::Time& value) { created = value; }

    /** Same playlist, same id and the very same media object (not an equal one). */
    bool operator==(const PlaylistEntry& other) const;
    bool operator!=(const PlaylistEntry& other) const { return !(*this == other); }

    /** Ids 0, no media, Pos 0; Created stays. */
    void Clear();
    /** Reads an entry row (id, playlist, media id, position, created) and then its media from column 5 on. */
    void FromDB(Database::Ptr database, sqlite3_stmt* stmt);
    juce::String ToDbgString() const;

private:
    juce::int64 playlistEntryID = 0;
    juce::int64 playlistID = 0;
    juce::int64 mediaID = 0;
    juce::int64 dropboxID = 0;
    Media::Ptr media;
    int pos = 0;
    juce::Time created;
};
} // namespace oc
