#pragma once

#include <oc_basics/db/Repository.h>
#include <oc_data/personal/OVPlaylist.h>

#include <map>
#include <vector>

namespace oc
{
/** Stores playlists in table Playlist and hands out one shared OVPlaylist per PlaylistID through its
    cache, so the library, the node tree and the views all see the same object. Their tracks are stored
    by the track repository. [[ library_thread ]] only; no lock. */
class OVPlaylistRepository : public Repository
{
public:
    using PlaylistList = std::vector<OVPlaylist::Ptr>;

    OVPlaylistRepository();
    explicit OVPlaylistRepository(juce::ReferenceCountedObjectPtr<Database> database);
    ~OVPlaylistRepository() override;

    /** Appends the playlists the user has started, ordered by name. */
    void getAll(PlaylistList& out);
    /** Appends the user's favourite playlists, ordered by name. */
    void getFavorites(PlaylistList& out);
    /** Appends the started playlists that have a last activity, newest first. */
    void getRecents(PlaylistList& out);
    /** The cached playlist, else the stored one; null when there is no such row. */
    OVPlaylist::Ptr getPlaylistByID(juce::int64 id);

    /** Stores a new playlist; it gets its new ID and enters the cache. */
    void insert(OVPlaylist::Ptr playlist);
    void update(OVPlaylist::Ptr playlist);
    /** Deletes the playlist's row only (its track list is the track repository's); the ID leaves the
        cache. */
    void deletePlaylist(OVPlaylist::Ptr playlist);

private:
    void appendByQuery(const char* where, PlaylistList& out);
    void bindPlaylist(sqlite3_stmt** stmt, OVPlaylist& playlist);

    std::map<juce::int64, OVPlaylist::Ptr> cache;
};
} // namespace oc
