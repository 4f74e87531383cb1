/*
 * Reads and writes rows of table Playlist and keeps the objects built from them in a map keyed by
 * row ID. The list queries and the lookup by ID share one SELECT text and consult the map first,
 * so a repeated request returns the object handed out before. Inserting adds to the map and
 * deleting removes from it. A playlist needs the ID it gets from insert before update or
 * deletePlaylist can find its row.
 */
#include <oc_data/personal/OVPlaylistRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
// The trailing blank matters, because the WHERE text is appended directly. OVPlaylist::New reads
// these columns by position.
constexpr const char* playlistQuery =
    "SELECT PL.PlaylistID, PL.ServerID, PL.Name, PL.UserStarted, PL.Favorite, "
    "PL.LastFeedActivity FROM Playlist PL ";
} // namespace

OVPlaylistRepository::OVPlaylistRepository() = default;

OVPlaylistRepository::OVPlaylistRepository(juce::ReferenceCountedObjectPtr<Database> database)
    : Repository(std::move(database))
{
}

OVPlaylistRepository::~OVPlaylistRepository() = default;

void OVPlaylistRepository::getAll(PlaylistList& out)
{
    appendByQuery("WHERE PL.UserStarted = 1 ORDER BY PL.NAME", out);
}

void OVPlaylistRepository::getFavorites(PlaylistList& out)
{
    appendByQuery("WHERE PL.UserStarted = 1 AND PL.Favorite = 1 ORDER BY PL.NAME", out);
}

void OVPlaylistRepository::getRecents(PlaylistList& out)
{
    appendByQuery(
        "WHERE PL.UserStarted = 1 AND PL.LastFeedActivity IS NOT NULL ORDER BY PL.LastFeedActivity DESC",
        out);
}

void OVPlaylistRepository::appendByQuery(const char* where, PlaylistList& out)
{
    ScopedStatement stmt(*DB(), juce::String(playlistQuery) + where);
    while (stmt.step())
    {
        const auto id = sqlite3_column_int64(stmt.get(), 0);
        // An unseen ID makes operator[] create a null entry, which is filled at once. For a known
        // ID the row's other columns are ignored, so the object in memory wins over the table.
        auto& cached = cache[id];
        if (cached == nullptr)
            cached = OVPlaylist::New(DB(), stmt.get());
        out.push_back(cached);
    }
}

OVPlaylist::Ptr OVPlaylistRepository::getPlaylistByID(juce::int64 id)
{
    if (auto found = cache.find(id); found != cache.end())
        return found->second;

    ScopedStatement stmt(*DB(), juce::String(playlistQuery) + "WHERE PlaylistID = ?");
    DB()->BindInt64(stmt.handle(), 1, id);
    if (!stmt.step())
        return nullptr;
    auto playlist = OVPlaylist::New(DB(), stmt.get());
    cache[id] = playlist;
    return playlist;
}

// Insert and update share placeholders 1 to 5, so both statements must list these columns in the
// same order; update adds the row ID as number 6.
void OVPlaylistRepository::bindPlaylist(sqlite3_stmt** stmt, OVPlaylist& playlist)
{
    DB()->BindInt64(stmt, 1, playlist.getServerID());
    DB()->BindText(stmt, 2, playlist.getName());
    DB()->BindBool(stmt, 3, playlist.getUserStarted());
    DB()->BindBool(stmt, 4, playlist.getFavorite());
    DB()->BindDateTime(stmt, 5, playlist.getLastFeedActivity());
}

void OVPlaylistRepository::insert(OVPlaylist::Ptr playlist)
{
    ScopedStatement stmt(*DB(), "INSERT INTO Playlist (ServerID, Name, UserStarted, Favorite, "
                                        "LastFeedActivity) VALUES (?, ?, ?, ?, ?)");
    bindPlaylist(stmt.handle(), *playlist);
    // The ID has to be set before the next line, which uses it as the cache key.
    playlist->setID(DB()->ExecInsert(stmt.handle()));
    cache[playlist->getID()] = playlist;
}

void OVPlaylistRepository::update(OVPlaylist::Ptr playlist)
{
    ScopedStatement stmt(*DB(),
                                 "UPDATE Playlist SET ServerID = ?, Name = ?, UserStarted = ?, Favorite = ?, "
                                 "LastFeedActivity = ? WHERE PlaylistID = ?");
    bindPlaylist(stmt.handle(), *playlist);
    DB()->BindInt64(stmt.handle(), 6, playlist->getID());
    DB()->ExecNonQuery(stmt.handle());
}

void OVPlaylistRepository::deletePlaylist(OVPlaylist::Ptr playlist)
{
    const auto id = playlist->getID();
    DB()->ExecNonQuery("DELETE FROM Playlist WHERE PlaylistID = " + juce::String(id));
    cache.erase(id);
}
} // namespace oc
