/*
 * Loads and stores personal radios, keeping one shared object per ID in a cache. List queries and
 * lookups by ID first try the cache; on a miss, load builds the radio from the current row,
 * attaches its feeds and caches it. Lookups by server ID find the local ID first and then take the
 * same path. Writes go straight to the tables: insert adds to the cache, deletion removes from it,
 * and feed rows are stored separately from the radio's own row.
 */
#include <oc_data/personal/OVPersonalRadioRepository.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/db/ScopedStatement.h>
#include <oc_data/radio/RadioRepository.h>

namespace oc
{
namespace
{
// The column order is the one OVPersonalRadio::New reads by index. The trailing space separates
// the table alias from the WHERE clause that callers append.
constexpr const char* personalRadioQuery =
    "SELECT PR.PersonalRadioID, PR.ServerID, PR.Name, PR.Genres, "
    "PR.UserStarted, PR.Favorite, PR.LastFeedActivity FROM PersonalRadio PR ";
} // namespace

OVPersonalRadioRepository::OVPersonalRadioRepository() = default;

OVPersonalRadioRepository::OVPersonalRadioRepository(juce::ReferenceCountedObjectPtr<Database> database)
    : Repository(std::move(database))
{
}

OVPersonalRadioRepository::~OVPersonalRadioRepository() = default;

void OVPersonalRadioRepository::getAll(PersonalRadioList& out)
{
    appendByQuery("WHERE PR.UserStarted = 1 ORDER BY PR.NAME", out);
}

void OVPersonalRadioRepository::getFavorites(PersonalRadioList& out)
{
    appendByQuery("WHERE PR.UserStarted = 1 AND PR.Favorite=1 ORDER BY PR.NAME", out);
}

void OVPersonalRadioRepository::getRecents(PersonalRadioList& out)
{
    // Radios without any activity are filtered out here, so the descending order holds dated rows
    // only.
    appendByQuery(
        "WHERE PR.UserStarted = 1 AND PR.LastFeedActivity IS NOT NULL ORDER BY PR.LastFeedActivity DESC",
        out);
}

void OVPersonalRadioRepository::appendByQuery(const char* where, PersonalRadioList& out)
{
    ScopedStatement stmt(*DB(), juce::String(personalRadioQuery) + where);
    while (stmt.step())
    {
        const auto id = sqlite3_column_int64(stmt.get(), 0);
        // A cached radio is handed out as it is and the row's other columns are ignored, so
        // changes made in memory but not yet stored stay visible. The order of the result still
        // comes from the stored values.
        auto found = cache.find(id);
        out.push_back(found != cache.end() ? found->second : load(stmt.get()));
    }
}

OVPersonalRadio::Ptr OVPersonalRadioRepository::load(sqlite3_stmt* row)
{
    auto radio = OVPersonalRadio::New(DB(), row);
    fillFeeds(*radio);
    // Caching comes last: if filling the feeds throws, no radio with a partial feed list stays
    // behind for later lookups.
    cache[radio->getID()] = radio;
    return radio;
}

void OVPersonalRadioRepository::fillFeeds(OVPersonalRadio& radio)
{
    // This check runs even for a radio without feed rows, so every load needs the radio
    // repository.
    if (radioRepository == nullptr)
        throw OrvaException(__FILE__, __LINE__,
                            "Personal radios need the radio repository to load their feeds");

    ScopedStatement stmt(*DB(),
                                 "SELECT FeedID, FeedKind FROM PersonalRadioFeed WHERE PersonalRadioID = ?");
    DB()->BindInt64(stmt.handle(), 1, radio.getID());
    // A row whose station the radio repository does not find is skipped, so the feed list can be
    // shorter than the table's. The query has no ORDER BY, so the code does not fix the feed
    // order.
    while (stmt.step())
        if (auto feed = radioRepository->getByID(sqlite3_column_int64(stmt.get(), 0)))
            radio.addFeed(feed);
}

OVPersonalRadio::Ptr OVPersonalRadioRepository::getPersonalRadioByID(juce::int64 id)
{
    // On a hit the database is not asked at all. Unlike the lists, this lookup also returns radios
    // whose UserStarted is not set.
    if (auto found = cache.find(id); found != cache.end())
        return found->second;

    ScopedStatement stmt(*DB(), juce::String(personalRadioQuery) + "WHERE PersonalRadioID = ?");
    DB()->BindInt64(stmt.handle(), 1, id);
    return stmt.step() ? load(stmt.get()) : nullptr;
}

OVPersonalRadio::Ptr OVPersonalRadioRepository::getByServerID(juce::int64 serverID)
{
    // Only the ID is taken from this query, and its statement is closed before the second lookup
    // starts. Going through the ID keeps the result the shared cached object.
    juce::int64 id = 0;
    {
        ScopedStatement stmt(*DB(), "SELECT PersonalRadioID FROM PersonalRadio WHERE ServerID = " +
                                                juce::String(serverID));
        if (!stmt.step())
            return nullptr;
        id = sqlite3_column_int64(stmt.get(), 0);
    }
    return getPersonalRadioByID(id);
}

// Insert and update share parameters 1 to 6, so both statements must list these columns in the
// same order; update adds the ID as parameter 7.
void OVPersonalRadioRepository::bindPersonalRadio(sqlite3_stmt** stmt, OVPersonalRadio& radio)
{
    DB()->BindInt64(stmt, 1, radio.getServerID());
    DB()->BindText(stmt, 2, radio.getName());
    DB()->BindText(stmt, 3, radio.getGenres());
    DB()->BindBool(stmt, 4, radio.getUserStarted());
    DB()->BindBool(stmt, 5, radio.getFavorite());
    DB()->BindDateTime(stmt, 6, radio.getLastFeedActivity());
}

void OVPersonalRadioRepository::insert(OVPersonalRadio::Ptr radio)
{
    ScopedStatement stmt(*DB(),
                                 "INSERT INTO PersonalRadio (ServerID, Name, Genres, UserStarted, Favorite, "
                                 "LastFeedActivity) VALUES (?, ?, ?, ?, ?, ?)");
    bindPersonalRadio(stmt.handle(), *radio);
    // The ID exists only after the row is stored, and the cache is keyed by it, so this order is
    // required.
    radio->setID(DB()->ExecInsert(stmt.handle()));
    cache[radio->getID()] = radio;
}

// Writes the row only. The cache is left alone, so an object other than the cached one does not
// replace it.
void OVPersonalRadioRepository::update(OVPersonalRadio::Ptr radio)
{
    ScopedStatement stmt(
        *DB(), "UPDATE PersonalRadio SET ServerID = ?, Name = ?, Genres = ?, UserStarted = ?, "
               "Favorite = ?, LastFeedActivity = ? WHERE PersonalRadioID = ?");
    bindPersonalRadio(stmt.handle(), *radio);
    DB()->BindInt64(stmt.handle(), 7, radio->getID());
    DB()->ExecNonQuery(stmt.handle());
}

void OVPersonalRadioRepository::deletePersonalRadio(OVPersonalRadio::Ptr radio)
{
    const auto id = juce::String(radio->getID());
    // Both deletes belong together: without the transaction, a failure between them could leave
    // the radio stored but stripped of its feeds.
    auto transaction = transactionUnlessActive();
    DB()->ExecNonQuery("DELETE FROM PersonalRadioFeed WHERE PersonalRadioID = " + id);
    DB()->ExecNonQuery("DELETE FROM PersonalRadio WHERE PersonalRadioID = " + id);
    transaction.commit();
    // The cache entry goes after the commit, so an exception before that point leaves it in place.
    // Others who hold the radio keep a usable object that still carries its old ID.
    cache.erase(radio->getID());
}

// The SQL text must have exactly three placeholders, in the order personal radio ID, feed ID, feed
// kind.
void OVPersonalRadioRepository::execFeedStatement(const char* sql, OVPersonalRadio& personalRadio,
                                                  Radio& feed)
{
    ScopedStatement stmt(*DB(), sql);
    DB()->BindInt64(stmt.handle(), 1, personalRadio.getID());
    DB()->BindInt64(stmt.handle(), 2, feed.getID());
    DB()->BindInt(stmt.handle(), 3, feed.getKind());
    DB()->ExecNonQuery(stmt.handle());
}

// The personal radio must have been inserted first, because its row is referred to by the ID that
// insert assigns.
void OVPersonalRadioRepository::addFeed(OVPersonalRadio::Ptr personalRadio,
                                        juce::ReferenceCountedObjectPtr<Radio> feed)
{
    execFeedStatement("INSERT INTO PersonalRadioFeed (PersonalRadioID, FeedID, FeedKind) VALUES (?, ?, ?)",
                      *personalRadio, *feed);
}

void OVPersonalRadioRepository::removeFeed(OVPersonalRadio::Ptr personalRadio,
                                           juce::ReferenceCountedObjectPtr<Radio> feed)
{
    // All three values must match, so a row with the same feed ID but another kind stays.
    execFeedStatement(
        "DELETE FROM PersonalRadioFeed WHERE PersonalRadioID = ? AND FeedID = ? AND FeedKind = ?",
        *personalRadio, *feed);
}
} // namespace oc
