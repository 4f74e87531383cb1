#pragma once

#include <oc_data/library/Album.h>
#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/Repository.h>

#include <map>

namespace oc
{

/** Stores albums in table Album and keeps every loaded album once in memory, by ID and by the key of
    its artist and name, so that all tracks naming it share one object. [[ library_thread ]] only. */
class AlbumRepository : public Repository
{
public:
    explicit AlbumRepository(ArtistRepository& artists);
    AlbumRepository(ArtistRepository& artists, juce::ReferenceCountedObjectPtr<Database> db);
    ~AlbumRepository() override;

    /** Drops the caches. */
    void Close() override;

    /** The cached album, else the row with that ID, else null. */
    Album::Ptr getByAlbumID(juce::int64 id);
    /** The album of that non-empty name by that artist (an album without artist when `artist` is
        null): from the cache, else from the table, else null. */
    Album::Ptr getByName(Artist::Ptr artist, const juce::String& name);

    /** Adds a row; the album takes the new AlbumID and enters both caches. */
    void insert(Album::Ptr album);
    /** Writes every column of the album's row. */
    void update(Album::Ptr album);
    /** Deletes the row and drops the album from both caches. */
    void remove(juce::int64 id);
    void remove(Album::Ptr album);
    /** Whether some track names the album. */
    bool isInUse(juce::int64 id);

    static juce::String getSelectColumns();
    static juce::String getSelectPrefix();
    /** The artist's name (empty without artist), "_", the album name. */
    static juce::String getArtistAlbumCacheKey(const Artist::Ptr& artist, const juce::String& name);

private:
    Album::Ptr readRow(sqlite3_stmt* stmt);
    void cache(const Album::Ptr& album);

    ArtistRepository& artists;
    std::map<juce::int64, Album::Ptr> byID;
    std::map<juce::String, Album::Ptr> byKey;
};

} // namespace oc
