#pragma once

#include <oc_basics/db/Repository.h>
#include <oc_data/radio/Radio.h>

#include <map>
#include <vector>

namespace oc
{
/** Stores stations in tables Radio, RadioGenre, RadioPlaylist and RadioStream and hands out one shared
    Radio object per local RadioID through its cache.

    A station's child rows are kept under its local RadioID; in memory each child carries the station's
    server ID, as the web API sends and expects it. A station and its children are written in one
    transaction. [[ library_thread ]] only; no lock. */
class RadioRepository : public Repository
{
public:
    using RadioList = std::vector<Radio::Ptr>;

    RadioRepository();
    ~RadioRepository() override;

    /** The cached station, else the one loaded with its children; null when there is no such row. */
    Radio::Ptr getByID(juce::int64 id);
    /** The first station stored with that server ID; null when there is none. */
    Radio::Ptr getByServerID(juce::int64 serverID);
    /** The stored row of a station object: by its local ID, else by its server ID (a station of a directory
        page has no local ID); null when neither names a row. */
    Radio::Ptr getStored(const Radio& radio);
    /** Appends the user's favourite stations, ordered by name. */
    void getFavorites(RadioList& out);
    /** Appends the stations the user has started, in database order. */
    void getRecents(RadioList& out);
    /** Appends the stations of the IDs above 0 that exist, in the given order. */
    void getByIDs(const std::vector<juce::int64>& ids, RadioList& out);
    /** Whether the cache holds this very object under its ID. */
    bool isInCache(Radio::Ptr radio) const;

    bool IsFavorite(juce::int64 id);
    bool Exists(Radio::Ptr radio);
    void InsertOrUpdate(Radio::Ptr radio);
    /** Stores a new station with its children; the radio gets its new local ID and enters the cache. */
    void Insert(Radio::Ptr radio);
    /** Rewrites the station's row and its children. */
    void Update(Radio::Ptr radio);
    /** Writes only the user's own state: UserStarted, Favorite and LastFeedActivity. */
    void updateLocalState(Radio::Ptr radio);
    /** Deletes the station with its children; the ID leaves the cache. */
    void Delete(Radio::Ptr radio);
    void Delete(juce::int64 id);
    /** Takes a station out of the cache whose insertion a surrounding transaction rolled back. */
    void forget(const Radio::Ptr& radio);
    /** Deletes every station with its children; the cache is left as it is. */
    void Clear();

    /** Finalizes the statement kept for IsFavorite; the next call prepares it again. */
    void Close() override;

private:
    Radio::Ptr load(juce::int64 id);
    void loadChildren(Radio& radio);
    void appendByQuery(const char* sql, RadioList& out);
    void bindRadio(sqlite3_stmt** stmt, Radio& radio);
    void writeChildren(Radio& radio);
    void deleteChildren(juce::int64 id);
    /** Runs a statement with one 64-bit parameter to its end. */
    void execWithID(const char* sql, juce::int64 id);
    juce::int64 countWithID(const char* sql, juce::int64 id);

    std::map<juce::int64, Radio::Ptr> cache;
    sqlite3_stmt* isFavoriteStmt = nullptr;
};
} // namespace oc
