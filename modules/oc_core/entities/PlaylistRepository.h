#pragma once

#include <oc_core/entities/MediaRepository.h>
#include <oc_core/entities/Playlist.h>

namespace oc
{
/** Stores mobile playlists and their entries (tables MobilePlaylist and MobilePlaylistEntry) and reads
    entries back joined with their media and artist, in list order. Keeps its statements prepared for the
    life of the connection. [[ connection_thread ]] only. */
class PlaylistRepository
{
public:
    PlaylistRepository() = default;
    ~PlaylistRepository();

    /** Takes the connection and starts the embedded media repository on it. */
    void Init(Database::Ptr database);
    void Close();

    static juce::String SelectColumnsPlaylistEntry();
    static juce::String SelectPrefixPlaylistEntry();

    /** The playlist with its entries and current entry, or null when there is no such row. */
    Playlist::Ptr GetByID(juce::int64 id);
    /** Appends the playlist's entries to out in list order; entries whose media or artist row is gone are
        left out. */
    void GetEntriesByID(juce::int64 id, std::list<PlaylistEntry>& out);

    /** Stores a new playlist row; the playlist takes the new PlaylistID. */
    void Insert(const Playlist::Ptr& playlist);
    /** Writes the current entry and frame. */
    void Update(const Playlist::Ptr& playlist);
    /** Stores a new entry (Created := now); the entry takes the new PlaylistEntryID. */
    void Insert(PlaylistEntry& entry);
    void Update(PlaylistEntry& entry);
    void Update(const Media::Ptr& media);
    /** Deletes the playlist row and its entry rows; the media rows stay. */
    void Delete(const Playlist::Ptr& playlist);
    /** Deletes the entry row. Its media row goes too when no other entry or queue entry uses it, and then
        the media's files with it. */
    void Delete(PlaylistEntry& entry);
    /** Deletes every mobile playlist and entry. */
    void Clear();

    MediaRepository& Medias() { return mediaRepository; }

private:
    sqlite3_stmt* insertPlaylistStatement = nullptr;
    sqlite3_stmt* insertEntryStatement = nullptr;
    sqlite3_stmt* updatePlaylistStatement = nullptr;
    sqlite3_stmt* deleteEntryStatement = nullptr;
    sqlite3_stmt* selectPlaylistStatement = nullptr;
    sqlite3_stmt* selectEntriesStatement = nullptr;
    Database::Ptr db;
    MediaRepository mediaRepository;

    JUCE_DECLARE_NON_COPYABLE(PlaylistRepository)
};
} // namespace oc
