#pragma once

#include <oc_data/library/Artist.h>

#include <oc_basics/db/Repository.h>

#include <map>

namespace oc
{

/** Stores artists in tables Artist and ArtistImage and keeps every loaded artist once in memory, so
    that all tracks naming it share one object. [[ library_thread ]] only; the caches have no lock. */
class ArtistRepository : public Repository
{
public:
    ArtistRepository();
    explicit ArtistRepository(juce::ReferenceCountedObjectPtr<Database> db);
    ~ArtistRepository() override;

    /** Drops the caches. */
    void Close() override;

    /** The cached artist, else the row with that ID, else null. */
    Artist::Ptr getByArtistID(juce::int64 id);
    /** A new object filled from the first row with that non-empty name, else null; not cached. */
    Artist::Ptr getByName(const juce::String& name);
    /** A new artist from the first row whose non-empty MBID or non-empty name matches; an empty
        artist (ArtistID 0) when none does. Not cached. */
    Artist::Ptr GetByMBIDOrName(const juce::String& mbid, const juce::String& name);

    /** Adds a row; the artist takes the new ArtistID and enters both caches. */
    void insert(Artist::Ptr artist);
    /** Writes every column of the artist's row; the caches stay as they are. */
    void update(Artist::Ptr artist);
    /** Deletes the artist's rows in Artist and ArtistImage and drops it from the caches. */
    void Delete(juce::int64 id);
    /** As Delete(id); the artist's ArtistID becomes 0. */
    void Delete(Artist& artist);
    /** Deletes every artist and artist image and empties the caches. */
    void Clear();
    /** Whether some track names the artist. */
    bool isInUse(juce::int64 id);

    static juce::String SelectColumns();
    static juce::String SelectPrefix();

private:
    Artist::Ptr loadOne(const juce::String& where, const juce::StringArray& texts, juce::int64 id);
    void cache(const Artist::Ptr& artist);

    std::map<juce::int64, Artist::Ptr> byID;
    std::map<juce::String, Artist::Ptr> byName;
};

} // namespace oc
