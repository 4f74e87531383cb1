/*
 * Builds playlists empty, from web-API JSON or from a row of the playlist query; what a playlist
 * holds is kept by the track-source base class.
 */
#include <oc_data/personal/OVPlaylist.h>

namespace oc
{
OVPlaylist::Ptr OVPlaylist::New()
{
    return new OVPlaylist();
}

OVPlaylist::Ptr OVPlaylist::New(const juce::var& json)
{
    return new OVPlaylist(json);
}

OVPlaylist::Ptr OVPlaylist::New(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt)
{
    Ptr playlist = new OVPlaylist();
    // Columns are read by position, so this order has to match the SELECT list in
    // OVPlaylistRepository.cpp.
    playlist->setID(sqlite3_column_int64(stmt, 0));
    playlist->setServerID(sqlite3_column_int64(stmt, 1));
    playlist->setName(Database::ColumnText(stmt, 2));
    playlist->setUserStarted(Database::ColumnBool(stmt, 3));
    playlist->setFavorite(Database::ColumnBool(stmt, 4));
    playlist->setLastFeedActivity(Database::ColumnTime(stmt, 5));
    return playlist;
}

OVPlaylist::OVPlaylist() : OVTrackSource(nodeKind, juce::String(), juce::String(), juce::String())
{
}

OVPlaylist::OVPlaylist(const juce::var& json) : OVTrackSource(nodeKind, json)
{
}

OVPlaylist::~OVPlaylist() = default;
} // namespace oc
