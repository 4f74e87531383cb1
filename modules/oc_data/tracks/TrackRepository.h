#pragma once

#include <oc_basics/db/Repository.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/sources/OVTrackSource.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackList.h>
#include <oc_data/tracks/TrackRef.h>

#include <map>

namespace oc
{
class RadioRepository;
class ArtistRepository;
class AlbumRepository;
class Artist;

/** Stores the track lists of the track sources with their entries, the tracks and their recordings, and
    loads them back as one shared object per row: every list that names a track shares its Track and
    its media.

    Loading also tidies up: a list silently loses the entries whose recording has gone, and
    purgeUnusedEntries removes, one at a time, recordings that no list plays any more together with
    tracks, albums and artists that nothing uses after that. Changes that take several statements run
    in one transaction unless the caller already holds one. [[ library_thread ]] only; no lock. */
class TrackRepository : public Repository
{
public:
    static const char* const m_getTrackListPrefix;
    static const char* const m_getTrackRefsPrefix;
    static const char* const m_getTrackMediasPrefix;
    static const char* const m_getTracksPrefix;

    TrackRepository();
    explicit TrackRepository(juce::ReferenceCountedObjectPtr<Database> database);
    ~TrackRepository() override;

    void setRadioRepository(RadioRepository* repository) { radioRepository = repository; }
    void setArtistRepository(ArtistRepository* repository) { artistRepository = repository; }
    void setAlbumRepository(AlbumRepository* repository) { albumRepository = repository; }

    /** The source's list from the cache or the database; null when the source has none yet. Entries
        whose recording is missing or due for deletion are removed from the table as the list loads. */
    TrackList::Ptr getTrackList(OVTrackSource::Ptr source);

    void insert(TrackList::Ptr list);
    /** Stores the current entry and frame. */
    void update(TrackList::Ptr list);
    /** Deletes the source's list with all its entries; the cached list is dropped. */
    void deleteTrackListOf(OVTrackSource::Ptr source);

    /** Stores a new entry; the stored entries from its Pos on move up by one, as they do in memory. */
    void insert(TrackRef::Ptr ref);
    void update(TrackRef::Ptr ref);
    /** Stores an entry at its new Pos, freeing that Pos as insert does. */
    void move(TrackRef::Ptr ref);
    void deleteTrackRef(TrackRef::Ptr ref);

    /** The track with all its media from the caches or the database; null when not found. */
    Track::Ptr getTrackByID(juce::int64 id);
    /** The artist's track of that title; null without an artist or when not found. */
    Track::Ptr getTrackByArtistTitle(juce::ReferenceCountedObjectPtr<Artist> artist,
                                     const juce::String& title);

    void insert(Track::Ptr track);
    void update(Track::Ptr track);
    void deleteTrack(Track::Ptr track);

    void insert(TrackMedia::Ptr medium);
    void update(TrackMedia::Ptr medium);
    void deleteTrackMedia(TrackMedia::Ptr medium);

    /** Makes every entry that plays the medium name the track, in the cached lists and in every stored
        list. */
    void updateTrackRefsWithTrack(Track::Ptr track, TrackMedia::Ptr medium);

    /** Purges the oldest recording that no entry plays, then its track when it has no recording left,
        then the track's album and artist when no track uses them. Recordings still being written are
        passed over. Returns true when something was removed; call again until it returns false. */
    bool purgeUnusedEntries();

    /** The cache key of a track: its artist's name (empty without artist), "_", its title. */
    static juce::String getArtistTitleCacheKey(const Track& track);

private:
    void increasePos(juce::int64 trackListID, int pos);
    TrackRef::Ptr fillTrackRefs(TrackList& list, juce::int64 currentTrackRefID);
    void fillTrackMedias(Track& track);
    /** Loads every track of the list that is not cached yet, with its recordings, artist and album. */
    void preloadTracksOfList(juce::int64 trackListID);
    static Track::Ptr readTrackRow(sqlite3_stmt* stmt, juce::int64& artistID, juce::int64& albumID);
    void linkArtistAndAlbum(Track& track, juce::int64 artistID, juce::int64 albumID);
    /** A recording from a row of the media query whose columns start at `first`, added to the track. */
    void addMediumRow(Track& track, sqlite3_stmt* stmt, int first);
    void cacheTrack(const Track::Ptr& track);
    void deleteTrackRefRow(juce::int64 trackRefID);
    void purgeOrphanMedium(juce::int64 trackMediaID, const juce::String& filename);
    static juce::String sourceKey(const OVTrackSource& source);

    RadioRepository* radioRepository = nullptr;
    ArtistRepository* artistRepository = nullptr;
    AlbumRepository* albumRepository = nullptr;

    std::map<juce::String, TrackList::Ptr> trackLists;
    std::map<juce::int64, Track::Ptr> tracksByID;
    std::map<juce::String, Track::Ptr> tracksByArtistTitle;
};
} // namespace oc
