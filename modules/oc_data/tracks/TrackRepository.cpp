/*
 * Loads and stores track lists, their entries, tracks and recordings, and keeps lists and tracks
 * in maps so that callers share one object for each. Loading a list reads its row, then its entry
 * rows, then preloads the tracks with their recordings, and last builds the entries and drops
 * those whose recording is gone. Results are read into plain values before other objects are
 * loaded, so queries do not nest around those loads. Changes to entries expect the in-memory list
 * to be changed first, since the rows are written from the positions found there. Recordings that
 * no entry names stay until purgeUnusedEntries() takes them, one per call.
 */
#include <oc_data/tracks/TrackRepository.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_basics/db/ScopedStatement.h>
#include <oc_data/radio/RadioRepository.h>

#include <vector>

namespace oc
{

// The column order of this and the other prefixes is fixed: the readers fetch by index, so a new
// column belongs at the end or needs every index behind it changed.
const char* const TrackRepository::m_getTrackListPrefix =
    "SELECT TL.TrackListID, TL.CurrentTrackRefID, TL.CurrentFrame FROM TrackList TL ";
const char* const TrackRepository::m_getTrackRefsPrefix =
    "SELECT TR.TrackID, TR.TrackRefID, TR.TrackMediaID, TR.Pos, TR.Pinned FROM TrackRef TR ";
// The first four columns are read by addMediumRow(); those from TrackMediaID on go to
// TrackMedia::fromDB(), which is given the index of that column.
const char* const TrackRepository::m_getTrackMediasPrefix =
    "SELECT TM.SourceFeedID, TM.SourceFeedKind, TM.Filename, TM.ContentType, TM.TrackMediaID, TM.StreamTag, "
    "TM.StreamInOffset, TM.PrimeOffset, TM.InOffset, TM.InSample, TM.OutOffset, TM.OutSample, "
    "TM.NumberOfChannels, "
    "TM.SampleRate, TM.LengthInFrames, TM.FileSize, TM.Trimmed, TM.Played, TM.Created, TM.Comment FROM "
    "TrackMedia TM ";

TrackRepository::TrackRepository() = default;

TrackRepository::TrackRepository(juce::ReferenceCountedObjectPtr<Database> database)
    : Repository(std::move(database))
{
}

TrackRepository::~TrackRepository() = default;

juce::String TrackRepository::sourceKey(const OVTrackSource& source)
{
    // The separator keeps kind 1 with ID 23 ("1_23") apart from kind 12 with ID 3 ("12_3").
    return juce::String(source.getKind()) + "_" + juce::String(source.getID());
}

// A track without an artist gets a key that starts with the underscore. getTrackByArtistTitle()
// builds the same form by hand, so both have to change together.
juce::String TrackRepository::getArtistTitleCacheKey(const Track& track)
{
    const auto artist = track.getArtist();
    return (artist != nullptr ? artist->Name() : juce::String()) + "_" + track.getTitle();
}

//==================================================================================================
TrackList::Ptr TrackRepository::getTrackList(OVTrackSource::Ptr source)
{
    // A source without a row gives null, and that is not remembered, so the next call asks the
    // database again.
    const auto key = sourceKey(*source);
    if (auto found = trackLists.find(key); found != trackLists.end())
        return found->second;

    // One transaction for the whole load: outside one, every statement takes and drops the file lock and
    // looks for a hot journal, which costs far more than reading the rows.
    auto transaction = transactionUnlessActive();
    juce::int64 listID = 0, currentTrackRefID = 0, currentFrame = 0;
    {
        ScopedStatement stmt(*DB(), juce::String(m_getTrackListPrefix) +
                                        "WHERE TL.TrackSourceID = ? AND TL.TrackSourceKind = ?");
        DB()->BindInt64(stmt.handle(), 1, source->getID());
        DB()->BindInt(stmt.handle(), 2, source->getKind());
        if (!stmt.step())
            return nullptr;
        listID = sqlite3_column_int64(stmt.get(), 0);
        currentTrackRefID = sqlite3_column_int64(stmt.get(), 1);
        currentFrame = sqlite3_column_int64(stmt.get(), 2);
    }

    TrackList::Ptr list = new TrackList(source);
    // The ID has to be set before fillTrackRefs(), which selects the entries by it.
    list->setTrackListID(listID);
    list->setCurrentFrame(currentFrame);
    // The current entry is set only after the filling, so entries dropped meanwhile cannot shift
    // it inside the list; fillTrackRefs() works out the replacement itself.
    list->setCurrentTrackRef(fillTrackRefs(*list, currentTrackRefID));
    transaction.commit();
    // The list is cached only once it is complete and committed.
    trackLists[key] = list;
    return list;
}

// Builds the entries in Pos order and returns the one to play. An entry without a recording, or
// with one that is to be deleted, is removed from table and list; when that hits the wanted entry,
// the next one that stays takes its place. Null when the wanted entry is not found or nothing that
// stays follows it.
TrackRef::Ptr TrackRepository::fillTrackRefs(TrackList& list, juce::int64 currentTrackRefID)
{
    struct Row
    {
        juce::int64 trackID, trackRefID, trackMediaID;
        int pos;
        bool pinned;
    };

    // The rows are read to the end before anything is loaded or deleted, so that neither the nested
    // loads nor the deletions below can disturb the running query.
    std::vector<Row> rows;
    {
        ScopedStatement stmt(*DB(),
                             juce::String(m_getTrackRefsPrefix) + "WHERE TR.TrackListID = ? ORDER BY Pos");
        DB()->BindInt64(stmt.handle(), 1, list.getTrackListID());
        while (stmt.step())
            rows.push_back({sqlite3_column_int64(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1),
                            sqlite3_column_int64(stmt.get(), 2), sqlite3_column_int(stmt.get(), 3),
                            Database::ColumnBool(stmt.get(), 4)});
    }

    // Fills the track cache in bulk, so that getTrackByID() in the loop below is mostly a map
    // lookup.
    if (!rows.empty())
        preloadTracksOfList(list.getTrackListID());

    TrackRef::Ptr current;
    auto wantedID = currentTrackRefID;
    bool takeNext = false;
    // Stays empty until the first entry has to go, so a list whose entries all stay opens none
    // here.
    std::optional<Transaction> transaction;

    for (const auto& row : rows)
    {
        auto track = getTrackByID(row.trackID);
        // The entry is left out of the list but its row stays; a pending takeNext carries over to
        // the next row.
        if (track == nullptr)
            continue;

        auto medium = track->getTrackMediaByID(row.trackMediaID);
        auto ref = list.addTrack(track, medium, row.pos);
        ref->setTrackRefID(row.trackRefID);
        // This also passes the stored flag on to the recording, if there is one.
        ref->setPinned(row.pinned);

        if (takeNext || ref->getTrackRefID() == wantedID)
        {
            current = ref;
            // The wanted ID follows the replacement. With entries 10, 11, 12 and 11 wanted but its
            // recording gone, 12 is taken; if 12 has to go too, the test below matches again and
            // the search moves on.
            wantedID = ref->getTrackRefID();
            takeNext = false;
        }

        if (medium != nullptr)
        {
            // A file that has vanished marks its recording before shouldBeDeleted() is asked.
            if (!medium->getFile().existsAsFile())
                medium->setDeleted(true);
            if (!medium->shouldBeDeleted())
                continue;
        }

        // The entry was made current a few lines above and is now about to go, so that choice is
        // taken back and the next row is asked for.
        if (ref->getTrackRefID() == wantedID)
        {
            takeNext = true;
            current = nullptr;
        }
        if (!transaction)
            transaction = transactionUnlessActive();
        deleteTrackRef(ref);
        list.removeTrackRef(ref);
    }
    if (transaction)
        transaction->commit();
    return current;
}

//==================================================================================================
void TrackRepository::cacheTrack(const Track::Ptr& track)
{
    tracksByID[track->getTrackID()] = track;
    tracksByArtistTitle[getArtistTitleCacheKey(*track)] = track;
}

const char* const TrackRepository::m_getTracksPrefix =
    "SELECT T.TrackID, T.Title, T.TrackNumber, T.MBID, T.ArtistID, T.AlbumID, T.Genre, T.ShopUrl FROM Track T ";

// Expects the columns of m_getTracksPrefix from index 0. Artist and album come back as IDs only,
// because loading them here would run other queries while this statement is still being stepped.
Track::Ptr TrackRepository::readTrackRow(sqlite3_stmt* stmt, juce::int64& artistID, juce::int64& albumID)
{
    Track::Ptr track = new Track();
    track->setTrackID(sqlite3_column_int64(stmt, 0));
    track->setTitle(Database::ColumnText(stmt, 1));
    track->setTrackNumber(sqlite3_column_int(stmt, 2));
    track->setMBID(Database::ColumnText(stmt, 3));
    artistID = sqlite3_column_int64(stmt, 4);
    albumID = sqlite3_column_int64(stmt, 5);
    track->setGenre(Database::ColumnText(stmt, 6));
    track->setShopUrl(Database::ColumnText(stmt, 7));
    return track;
}

void TrackRepository::linkArtistAndAlbum(Track& track, juce::int64 artistID, juce::int64 albumID)
{
    // ID 0 stands for none, as Track::toDB() writes it; without the matching repository the track
    // also stays without artist or album.
    if (artistID != 0 && artistRepository != nullptr)
        track.setArtist(artistRepository->getByArtistID(artistID));
    if (albumID != 0 && albumRepository != nullptr)
        track.setAlbum(albumRepository->getByAlbumID(albumID));
}

Track::Ptr TrackRepository::getTrackByID(juce::int64 id)
{
    // Returning the cached object matters beyond speed: lists compare tracks by pointer, so a
    // second object for the same row would not be found in them.
    if (auto found = tracksByID.find(id); found != tracksByID.end())
        return found->second;

    Track::Ptr track;
    juce::int64 artistID = 0, albumID = 0;
    {
        ScopedStatement stmt(*DB(), juce::String(m_getTracksPrefix) + "WHERE T.TrackID = ?");
        DB()->BindInt64(stmt.handle(), 1, id);
        if (!stmt.step())
            return nullptr;
        track = readTrackRow(stmt.get(), artistID, albumID);
    }
    // Comes before cacheTrack(), whose second key contains the artist's name.
    linkArtistAndAlbum(*track, artistID, albumID);
    fillTrackMedias(*track);
    cacheTrack(track);
    return track;
}

// Loads the tracks of a list that are not cached yet, together with their recordings, in bulk.
// Tracks already in the cache are left alone, since other lists may hold those objects.
void TrackRepository::preloadTracksOfList(juce::int64 trackListID)
{
    // Three statements for the whole list instead of two per entry: preparing a statement costs far
    // more than reading a row.
    struct Pending
    {
        Track::Ptr track;
        juce::int64 artistID, albumID;
    };
    std::map<juce::int64, Pending> pending;
    {
        ScopedStatement stmt(*DB(), juce::String(m_getTracksPrefix) +
                                        "WHERE T.TrackID IN (SELECT TrackID FROM TrackRef WHERE TrackListID = ?)");
        DB()->BindInt64(stmt.handle(), 1, trackListID);
        while (stmt.step())
        {
            const auto id = sqlite3_column_int64(stmt.get(), 0);
            // Such a track has its recordings already. As it never enters `pending`, the second
            // query finds no place for its rows and passes over them.
            if (tracksByID.count(id) != 0)
                continue;
            Pending entry{};
            entry.track = readTrackRow(stmt.get(), entry.artistID, entry.albumID);
            pending.emplace(id, std::move(entry));
        }
    }
    if (pending.empty())
        return;
    {
        // substring(7) cuts the leading "SELECT " so that TM.TrackID can go in front. This shifts
        // the recording's columns by one, hence the 1 given to addMediumRow().
        ScopedStatement stmt(*DB(), "SELECT TM.TrackID, " + juce::String(m_getTrackMediasPrefix).substring(7) +
                                        "WHERE TM.TrackID IN (SELECT TrackID FROM TrackRef WHERE TrackListID = ?) "
                                        "ORDER BY TM.TrackID, TM.TrackMediaID");
        DB()->BindInt64(stmt.handle(), 1, trackListID);
        while (stmt.step())
            if (auto found = pending.find(sqlite3_column_int64(stmt.get(), 0)); found != pending.end())
                addMediumRow(*found->second.track, stmt.get(), 1);
    }
    // Runs after both statements are closed, as linking may query artists and albums, and links
    // before caching because the cache key needs the artist's name.
    for (auto& [id, entry] : pending)
    {
        linkArtistAndAlbum(*entry.track, entry.artistID, entry.albumID);
        cacheTrack(entry.track);
    }
}

Track::Ptr TrackRepository::getTrackByArtistTitle(juce::ReferenceCountedObjectPtr<Artist> artist,
                                                  const juce::String& title)
{
    if (artist == nullptr)
        return nullptr;

    // Has to match the key of getArtistTitleCacheKey(), for example "Name_Title".
    if (auto found = tracksByArtistTitle.find(artist->Name() + "_" + title);
        found != tracksByArtistTitle.end())
        return found->second;

    Track::Ptr track;
    juce::int64 albumID = 0;
    {
        ScopedStatement stmt(*DB(),
                             "SELECT TrackID, TrackNumber, MBID, AlbumID, Genre, ShopUrl FROM Track WHERE "
                             "Title = ? AND ArtistID = ?");
        DB()->BindText(stmt.handle(), 1, title);
        DB()->BindInt64(stmt.handle(), 2, artist->ArtistID());
        if (!stmt.step())
            return nullptr;
        track = new Track();
        track->setTitle(title);
        track->setArtist(artist);
        track->setTrackID(sqlite3_column_int64(stmt.get(), 0));
        track->setTrackNumber(sqlite3_column_int(stmt.get(), 1));
        track->setMBID(Database::ColumnText(stmt.get(), 2));
        albumID = sqlite3_column_int64(stmt.get(), 3);
        track->setGenre(Database::ColumnText(stmt.get(), 4));
        track->setShopUrl(Database::ColumnText(stmt.get(), 5));
    }
    // A track already loaded by its ID is the one every list shares.
    if (auto found = tracksByID.find(track->getTrackID()); found != tracksByID.end())
        return found->second;
    if (albumID != 0 && albumRepository != nullptr)
        track->setAlbum(albumRepository->getByAlbumID(albumID));
    fillTrackMedias(*track);
    cacheTrack(track);
    return track;
}

// Makes a recording from the row whose recording columns begin at `first` and adds it to the
// track. With `first` 1 the feed ID is column 1, the file name 3, the content type 4, and fromDB()
// goes on from 5; the feed kind at `first` + 1 is not read here.
void TrackRepository::addMediumRow(Track& track, sqlite3_stmt* stmt, int first)
{
    Radio::Ptr feed;
    // Feed ID 0 means that the recording has no feed; it is then made with a null one.
    if (const auto feedID = sqlite3_column_int64(stmt, first); feedID != 0 && radioRepository != nullptr)
        feed = radioRepository->getByID(feedID);
    auto medium =
        TrackMedia::New(feed, Database::ColumnText(stmt, first + 2), Database::ColumnText(stmt, first + 3));
    int column = first + 4;
    medium->fromDB(DB(), stmt, column);
    medium->setTrack(&track);
    track.addTrackMedia(medium);
}

void TrackRepository::fillTrackMedias(Track& track)
{
    ScopedStatement stmt(*DB(), juce::String(m_getTrackMediasPrefix) + "WHERE TrackID = ?");
    DB()->BindInt64(stmt.handle(), 1, track.getTrackID());
    while (stmt.step())
        addMediumRow(track, stmt.get(), 0);
}

//==================================================================================================
void TrackRepository::increasePos(juce::int64 trackListID, int pos)
{
    ScopedStatement stmt(*DB(), "UPDATE TrackRef SET Pos = Pos + 1 WHERE TrackListID=? AND Pos >= ?");
    DB()->BindInt64(stmt.handle(), 1, trackListID);
    DB()->BindInt(stmt.handle(), 2, pos);
    DB()->ExecNonQuery(stmt.handle());
}

namespace
{
// An entry without a recording is stored with 0 in TrackMediaID.
juce::int64 mediumIDOf(const TrackRef& ref)
{
    const auto medium = ref.getTrackMedia();
    return medium != nullptr ? medium->getTrackMediaID() : 0;
}
} // namespace

// Expects the entry to be linked already, with its final Pos, in a list that still exists and has
// its ID. The later rows are moved up in the table just as TrackList did it in memory.
void TrackRepository::insert(TrackRef::Ptr ref)
{
    auto transaction = transactionUnlessActive();
    const auto listID = ref->getTrackList()->getTrackListID();
    // Must run before the INSERT, or the new row would be moved up along with the others.
    increasePos(listID, ref->getPos());
    ScopedStatement stmt(
        *DB(),
        "INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos, Pinned) VALUES (?, ?, ?, ?, ?)");
    DB()->BindInt64(stmt.handle(), 1, listID);
    DB()->BindInt64(stmt.handle(), 2, ref->getTrack()->getTrackID());
    DB()->BindInt64(stmt.handle(), 3, mediumIDOf(*ref));
    DB()->BindInt(stmt.handle(), 4, ref->getPos());
    DB()->BindBool(stmt.handle(), 5, ref->getPinned());
    const auto id = DB()->ExecInsert(stmt.handle());
    transaction.commit();
    // The entry learns its ID only after the commit has returned.
    ref->setTrackRefID(id);
}

void TrackRepository::update(TrackRef::Ptr ref)
{
    ScopedStatement stmt(
        *DB(),
        "UPDATE TrackRef SET TrackListID=?, TrackID=?, TrackMediaID=?, Pos=?, Pinned=? WHERE TrackRefID=?");
    DB()->BindInt64(stmt.handle(), 1, ref->getTrackList()->getTrackListID());
    DB()->BindInt64(stmt.handle(), 2, ref->getTrack()->getTrackID());
    DB()->BindInt64(stmt.handle(), 3, mediumIDOf(*ref));
    DB()->BindInt(stmt.handle(), 4, ref->getPos());
    DB()->BindBool(stmt.handle(), 5, ref->getPinned());
    DB()->BindInt64(stmt.handle(), 6, ref->getTrackRefID());
    DB()->ExecNonQuery(stmt.handle());
}

// Stores an entry that TrackList has already moved. For 1, 2, 3 with the last moved behind the
// first, the entry has Pos 2 in memory: the shift turns the table into 1, 3, 4, and update() then
// sets the moved row from 4 to 2.
void TrackRepository::move(TrackRef::Ptr ref)
{
    auto transaction = transactionUnlessActive();
    increasePos(ref->getTrackList()->getTrackListID(), ref->getPos());
    // Has to follow the shift, which also hits the entry's own row when its old Pos was not below
    // the new one.
    update(ref);
    transaction.commit();
}

void TrackRepository::deleteTrackRefRow(juce::int64 trackRefID)
{
    ScopedStatement stmt(*DB(), "DELETE FROM TrackRef WHERE TrackRefID=?");
    DB()->BindInt64(stmt.handle(), 1, trackRefID);
    DB()->ExecNonQuery(stmt.handle());
}

void TrackRepository::deleteTrackRef(TrackRef::Ptr ref)
{
    deleteTrackRefRow(ref->getTrackRefID());
}

//==================================================================================================
void TrackRepository::insert(TrackList::Ptr list)
{
    const auto owner = list->getOwner();
    const auto current = list->getCurrentTrackRef();
    ScopedStatement stmt(*DB(), "INSERT INTO TrackList (TrackSourceID, TrackSourceKind, CurrentTrackRefID, "
                                "CurrentFrame) VALUES (?, ?, ?, ?)");
    DB()->BindInt64(stmt.handle(), 1, owner->getID());
    DB()->BindInt(stmt.handle(), 2, owner->getKind());
    DB()->BindInt64(stmt.handle(), 3, current != nullptr ? current->getTrackRefID() : 0);
    DB()->BindInt64(stmt.handle(), 4, list->getCurrentFrame());
    list->setTrackListID(DB()->ExecInsert(stmt.handle()));
    trackLists[sourceKey(*owner)] = list;
}

// Finds the row by the source and not by TrackListID. Only the current entry and frame are
// written; entries are stored one by one through their own methods.
void TrackRepository::update(TrackList::Ptr list)
{
    const auto owner = list->getOwner();
    const auto current = list->getCurrentTrackRef();
    ScopedStatement stmt(*DB(),
                         "UPDATE TrackList SET CurrentTrackRefID = ?, CurrentFrame = ? WHERE TrackSourceID = "
                         "? AND TrackSourceKind = ?");
    DB()->BindInt64(stmt.handle(), 1, current != nullptr ? current->getTrackRefID() : 0);
    DB()->BindInt64(stmt.handle(), 2, list->getCurrentFrame());
    DB()->BindInt64(stmt.handle(), 3, owner->getID());
    DB()->BindInt(stmt.handle(), 4, owner->getKind());
    DB()->ExecNonQuery(stmt.handle());
}

// Removes the list with its entry rows. The tracks and recordings stay, and recordings that are
// now without an entry are picked up by purgeUnusedEntries().
void TrackRepository::deleteTrackListOf(OVTrackSource::Ptr source)
{
    juce::int64 listID = 0;
    {
        ScopedStatement stmt(
            *DB(),
            "SELECT TrackListID FROM TrackList TL WHERE TL.TrackSourceID = ? AND TL.TrackSourceKind = ?");
        DB()->BindInt64(stmt.handle(), 1, source->getID());
        DB()->BindInt(stmt.handle(), 2, source->getKind());
        if (stmt.step())
            listID = sqlite3_column_int64(stmt.get(), 0);
    }
    auto transaction = transactionUnlessActive();
    // The IDs are numbers read from the table, so they can be put into the text without binding.
    DB()->ExecNonQuery("DELETE FROM TrackRef WHERE TrackListID = " + juce::String(listID));
    DB()->ExecNonQuery("DELETE FROM TrackList WHERE TrackListID = " + juce::String(listID));
    transaction.commit();
    // Drops only the cache's reference; whoever still holds the list keeps it.
    trackLists.erase(sourceKey(*source));
}

//==================================================================================================
void TrackRepository::insert(Track::Ptr track)
{
    ScopedStatement stmt(*DB(),
                         "INSERT INTO Track (Title, TrackNumber, MBID, ArtistID, AlbumID, Genre, ShopUrl) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)");
    int index = 1;
    track->toDB(DB(), stmt.get(), index);
    // The ID has to be there before cacheTrack(), which files the track under it.
    track->setTrackID(DB()->ExecInsert(stmt.handle()));
    cacheTrack(track);
}

void TrackRepository::update(Track::Ptr track)
{
    ScopedStatement stmt(*DB(),
                         "UPDATE Track SET Title = ?, TrackNumber = ?, MBID = ?, ArtistID = ?, AlbumID = ?, "
                         "Genre = ?, ShopUrl = ? WHERE TrackID = ?");
    int index = 1;
    track->toDB(DB(), stmt.get(), index);
    // toDB() has bound seven values and moved `index` to 8, the place of the TrackID.
    DB()->BindInt64(stmt.handle(), index, track->getTrackID());
    DB()->ExecNonQuery(stmt.handle());
}

void TrackRepository::deleteTrack(Track::Ptr track)
{
    ScopedStatement stmt(*DB(), "DELETE FROM Track WHERE TrackID=?");
    DB()->BindInt64(stmt.handle(), 1, track->getTrackID());
    DB()->ExecNonQuery(stmt.handle());

    tracksByID.erase(track->getTrackID());
    // Another track with the same artist and title may have taken over this key, and its cache
    // entry has to stay.
    if (auto found = tracksByArtistTitle.find(getArtistTitleCacheKey(*track));
        found != tracksByArtistTitle.end() && found->second == track)
        tracksByArtistTitle.erase(found);
}

//==================================================================================================
void TrackRepository::insert(TrackMedia::Ptr medium)
{
    ScopedStatement stmt(
        *DB(),
        "INSERT INTO TrackMedia (TrackID, Filename, ContentType, StreamTag, StreamInOffset, PrimeOffset, "
        "InOffset, InSample, OutOffset, OutSample, NumberOfChannels, SampleRate, LengthInFrames, "
        "FileSize, Trimmed, Played, SourceFeedID, SourceFeedKind, Created, Comment) VALUES (?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int index = 1;
    // The column list above has to keep the order in which TrackMedia::toDB() binds its values,
    // with the TrackID first.
    medium->toDB(DB(), stmt.get(), index);
    medium->setTrackMediaID(DB()->ExecInsert(stmt.handle()));
}

void TrackRepository::update(TrackMedia::Ptr medium)
{
    ScopedStatement stmt(
        *DB(),
        "UPDATE TrackMedia SET TrackID = ?, Filename = ?, ContentType = ?, StreamTag = ?, "
        "StreamInOffset = ?, PrimeOffset = ?, InOffset = ?, InSample = ?, OutOffset = ?, OutSample = ?, "
        "NumberOfChannels = ?, SampleRate = ?, LengthInFrames = ?, FileSize = ?, Trimmed = ?, Played = "
        "?, SourceFeedID = ?, SourceFeedKind = ?, Created = ?, Comment = ? WHERE TrackMediaID = ?");
    int index = 1;
    medium->toDB(DB(), stmt.get(), index);
    // Twenty values come before the WHERE, so toDB() has to leave `index` at 21 here; a column
    // added to only one side would bind the ID to the wrong place.
    DB()->BindInt64(stmt.handle(), index, medium->getTrackMediaID());
    DB()->ExecNonQuery(stmt.handle());
}

// Removes the row only; the files and the track's own list of recordings are left to the caller.
void TrackRepository::deleteTrackMedia(TrackMedia::Ptr medium)
{
    ScopedStatement stmt(*DB(), "DELETE FROM TrackMedia WHERE TrackMediaID=?");
    DB()->BindInt64(stmt.handle(), 1, medium->getTrackMediaID());
    DB()->ExecNonQuery(stmt.handle());
}

// Loaded lists are changed in memory and all rows in the table. A list that is not loaded needs
// nothing more, as it reads the new TrackID when it is loaded.
void TrackRepository::updateTrackRefsWithTrack(Track::Ptr track, TrackMedia::Ptr medium)
{
    for (auto& [key, list] : trackLists)
        list->updateTrackRefsWithTrack(track, medium);

    ScopedStatement stmt(*DB(), "UPDATE TrackRef SET TrackID=? WHERE TrackMediaID=?");
    DB()->BindInt64(stmt.handle(), 1, track->getTrackID());
    DB()->BindInt64(stmt.handle(), 2, medium->getTrackMediaID());
    DB()->ExecNonQuery(stmt.handle());
}

//==================================================================================================
void TrackRepository::purgeOrphanMedium(juce::int64 trackMediaID, const juce::String& filename)
{
    // No track holds this recording, so no one can be playing it: a stand-in medium removes its files.
    if (filename.isNotEmpty())
        TrackMedia::New(nullptr, filename, {})->removeFiles();
    ScopedStatement stmt(*DB(), "DELETE FROM TrackMedia WHERE TrackMediaID=?");
    DB()->BindInt64(stmt.handle(), 1, trackMediaID);
    DB()->ExecNonQuery(stmt.handle());
}

// Purges at most one recording that no entry names, beginning with the oldest, and returns whether
// it did, so a caller can repeat it until false. When the track loses its last recording it goes
// too, followed by its album and artist if nothing else uses them.
bool TrackRepository::purgeUnusedEntries()
{
    struct Row
    {
        juce::int64 trackMediaID, trackID;
        juce::String filename;
    };

    std::vector<Row> rows;
    {
        // The outer join keeps recordings without a matching entry and gives them null in the TR
        // columns, which is what the WHERE selects.
        ScopedStatement stmt(*DB(),
                             "SELECT TM.TrackMediaID, TM.TrackID, TM.Filename FROM TrackMedia TM LEFT OUTER "
                             "JOIN TrackRef TR ON TM.TrackMediaID = TR.TrackMediaID WHERE TR.TrackMediaID IS "
                             "NULL ORDER BY TM.Created");
        while (stmt.step())
            rows.push_back({sqlite3_column_int64(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1),
                            Database::ColumnText(stmt.get(), 2)});
    }

    // Only the first recording that can be handled is purged; one that cannot (still being written)
    // must not block every older or newer one behind it for good.
    for (const auto& row : rows)
    {
        auto track = getTrackByID(row.trackID);
        if (track == nullptr)
        {
            // The row names a track that does not exist, so there is no object to ask and only the
            // file name is left to work with.
            purgeOrphanMedium(row.trackMediaID, row.filename);
            return true;
        }

        auto medium = track->getTrackMediaByID(row.trackMediaID);
        if (medium == nullptr || !medium->getWritingHasFinished())
            continue;

        // The files go before the rows: if the work ends in between, the row is still there and a
        // later call finds the recording again.
        medium->removeFiles();
        auto transaction = transactionUnlessActive();
        deleteTrackMedia(medium);
        // Keeps the shared track object in step with the table; the count below relies on it.
        track->removeTrackMedia(medium);

        if (track->getTrackMediaCount() == 0)
        {
            // The track's row is gone before isInUse() is asked, so it is no longer there to count
            // as a use of the album or the artist. `track` keeps the object alive for the calls
            // below although the cache has let go of it.
            deleteTrack(track);
            auto album = track->getAlbum();
            if (album != nullptr && albumRepository != nullptr &&
                !albumRepository->isInUse(album->getAlbumID()))
            {
                album->removeFiles();
                albumRepository->remove(album->getAlbumID());
            }
            auto artist = track->getArtist();
            if (artist != nullptr && artistRepository != nullptr &&
                !artistRepository->isInUse(artist->ArtistID()))
            {
                artist->removeFiles();
                artistRepository->Delete(artist->ArtistID());
            }
        }
        transaction.commit();
        return true;
    }
    // Reached when no recording is unused, or when each unused one is still being written or is
    // not held by its track.
    return false;
}
} // namespace oc
