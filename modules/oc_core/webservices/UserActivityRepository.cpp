/*
 * Records user actions as rows of UserActivity and reads them back for later upload. The Insert
 * overloads for a station, a track reference or a bare type fill a temporary activity, stamp it
 * with the current time and pass it to Insert(UserActivity&), the one place that writes a new row.
 * Reading goes through load, which runs a shared SELECT with a varying tail and returns either the
 * first match or a whole list. An ID of 0 marks an activity that has no row, and several methods
 * depend on that.
 */
#include <oc_core/webservices/UserActivityRepository.h>

#include <oc_basics/db/ScopedStatement.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/ITrackRef.h>

namespace oc
{
namespace
{
// readRow reads these columns by position, 0 to 9, so a column added or moved here must be changed
// there too. The trailing space lets the WHERE or ORDER BY tail follow directly.
const char* const selectPrefix =
    "SELECT UserActivityID, ActivityTypeID, Timestamp, FeedTypeID, FeedID, TitleMBID, TitleLengthInSeconds, "
    "TitleArtist, TitleName, SharedTypeID FROM UserActivity ";

UserActivity::Ptr readRow(sqlite3_stmt* stmt)
{
    UserActivity::Ptr activity = new UserActivity();
    activity->UserActivityID(sqlite3_column_int64(stmt, 0));
    activity->ActivityTypeID(sqlite3_column_int(stmt, 1));
    activity->Timestamp(Database::ColumnTime(stmt, 2));
    activity->FeedTypeID(sqlite3_column_int(stmt, 3));
    activity->FeedID(sqlite3_column_int64(stmt, 4));
    activity->TitleMBID(Database::ColumnText(stmt, 5));
    activity->TitleLengthInSeconds(sqlite3_column_int(stmt, 6));
    activity->TitleArtist(Database::ColumnText(stmt, 7));
    activity->TitleName(Database::ColumnText(stmt, 8));
    activity->SharedTypeID(sqlite3_column_int(stmt, 9));
    return activity;
}
/** The nine columns in the order INSERT and UPDATE list them. */
void bindFields(Database& db, sqlite3_stmt** stmt, const UserActivity& activity)
{
    // Parameters 1 to 9 are taken here, which leaves 10 free for the ID in Update's WHERE clause.
    db.BindInt(stmt, 1, activity.ActivityTypeID());
    db.BindDateTime(stmt, 2, activity.Timestamp());
    db.BindInt(stmt, 3, activity.FeedTypeID());
    db.BindInt64(stmt, 4, activity.FeedID());
    db.BindText(stmt, 5, activity.TitleMBID());
    db.BindInt(stmt, 6, activity.TitleLengthInSeconds());
    db.BindText(stmt, 7, activity.TitleArtist());
    db.BindText(stmt, 8, activity.TitleName());
    db.BindInt(stmt, 9, activity.SharedTypeID());
}
} // namespace

UserActivityRepository::UserActivityRepository() = default;

UserActivityRepository::UserActivityRepository(juce::ReferenceCountedObjectPtr<Database> db) : Repository(db)
{
}

UserActivityRepository::~UserActivityRepository() = default;

// Serves two kinds of call. With a null list it returns the first row or null; with a list it
// appends the rows and returns null at the end, so that null does not mean nothing was found.
// Values are bound as 64-bit integers in the order of the question marks.
UserActivity::Ptr UserActivityRepository::load(const juce::String& where, const std::vector<juce::int64>& values,
                                               std::vector<UserActivity::Ptr>* list)
{
    ScopedStatement st(*DB(), selectPrefix + where);
    // SQLite counts parameters from 1, so values[0] goes to parameter 1.
    for (size_t i = 0; i < values.size(); ++i)
        DB()->BindInt64(st.handle(), (int) i + 1, values[i]);
    while (st.step())
    {
        auto activity = readRow(st.get());
        if (list == nullptr)
            return activity;
        // A row with ID 0 would look like an activity that was never stored, so it is left out of
        // the list.
        if (activity->UserActivityID() != 0)
            list->push_back(activity);
    }
    return nullptr;
}

void UserActivityRepository::Get(std::vector<UserActivity::Ptr>& list)
{
    load("ORDER BY Timestamp", {}, &list);
}

UserActivity::Ptr UserActivityRepository::GetByID(juce::int64 id)
{
    // The braces make a vector holding the one value id, not a vector of id elements.
    return load("WHERE UserActivityID = ?", {id}, nullptr);
}

void UserActivityRepository::Insert(UserActivity& activity)
{
    ScopedStatement st(*DB(),
                       "INSERT INTO UserActivity (ActivityTypeID, Timestamp, FeedTypeID, FeedID, TitleMBID, "
                       "TitleLengthInSeconds, TitleArtist, TitleName, SharedTypeID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto& db = *DB();
    bindFields(db, st.handle(), activity);
    // From here on the caller's object stands for the stored row and can be passed to Update or
    // Delete.
    activity.UserActivityID(db.ExecInsert(st.handle()));
}

void UserActivityRepository::Insert(int type, const Radio& radio)
{
    // The lookup runs only for connection failures and never gives null, so its ID can be read
    // directly. If a 500 row for the station is still stored, a second failure is dropped; once
    // that row is deleted, the next failure is recorded again.
    if (type == UserActivityType::StreamConnectFailed && getByActivityTypeRadio(type, radio)->UserActivityID() != 0)
        return;
    // The object lives on the stack although its class is reference counted, so no Ptr may be made
    // to it: releasing the last one would delete it.
    UserActivity activity;
    activity.ActivityTypeID(type);
    activity.FeedTypeID(Radio::nodeKind);
    // The server's ID is stored, and getByActivityTypeRadio has to compare with the same one.
    activity.FeedID(radio.getServerID());
    activity.Timestamp(juce::Time::getCurrentTime());
    Insert(activity);
}

void UserActivityRepository::Insert(int type, const ITrackRef& ref)
{
    const auto media = ref.getITrackMedia();
    // A reference without media counts as 0 seconds, so a finished track without media is not
    // recorded, while other types are still stored with length 0.
    const double seconds = media != nullptr ? media->getLengthInSeconds() : 0.0;
    // The fraction is cut off, not rounded: 59.9 seconds becomes 59 and is dropped as too short,
    // 60.0 is kept.
    const int wholeSeconds = (int) seconds;
    if (type == UserActivityType::TrackFinished && wholeSeconds < 60)
        return;
    UserActivity activity;
    activity.ActivityTypeID(type);
    // Without media or feed, both feed fields keep their default of 0.
    if (const auto feed = media != nullptr ? media->getFeed() : nullptr)
    {
        activity.FeedID(feed->getServerID());
        activity.FeedTypeID(feed->getKind());
    }
    // Title and artist come from the reference's display columns 1 and 3, so they are available
    // even when getITrack gives null.
    activity.TitleName(ref.getColumnString(1));
    activity.TitleArtist(ref.getColumnString(3));
    // The MBID is the artist's, although the field is named after the title; it stays empty when
    // the track or its artist is unknown.
    if (const auto track = ref.getITrack())
        if (const auto artist = track->getArtist())
            activity.TitleMBID(artist->MBID());
    activity.TitleLengthInSeconds(wholeSeconds);
    activity.Timestamp(juce::Time::getCurrentTime());
    Insert(activity);
}

void UserActivityRepository::Insert(int type)
{
    UserActivity activity;
    activity.ActivityTypeID(type);
    activity.Timestamp(juce::Time::getCurrentTime());
    Insert(activity);
}

UserActivity::Ptr UserActivityRepository::getByActivityTypeRadio(int type, const Radio& radio)
{
    auto found = load("WHERE ActivityTypeID = ? AND FeedID = ?", {type, radio.getServerID()}, nullptr);
    // Callers test for ID 0 instead of null, as the station overload of Insert does.
    return found != nullptr ? found : UserActivity::Ptr(new UserActivity());
}

void UserActivityRepository::Update(const UserActivity& activity)
{
    ScopedStatement st(*DB(), "UPDATE UserActivity SET ActivityTypeID=?, Timestamp=?, FeedTypeID=?, FeedID=?, "
                              "TitleMBID=?, TitleLengthInSeconds=?, TitleArtist=?, TitleName=?, SharedTypeID=? "
                              "WHERE UserActivityID = ?");
    auto& db = *DB();
    bindFields(db, st.handle(), activity);
    // If no row has this ID, the statement matches nothing and no row is created.
    db.BindInt64(st.handle(), 10, activity.UserActivityID());
    db.StepNonQuery(st.handle());
}

void UserActivityRepository::Clear()
{
    DB()->ExecNonQuery("DELETE FROM UserActivity");
}

void UserActivityRepository::Delete(juce::int64 id)
{
    ScopedStatement st(*DB(), "DELETE FROM UserActivity WHERE UserActivityID = ?");
    DB()->BindInt64(st.handle(), 1, id);
    DB()->StepNonQuery(st.handle());
}

// The ID is read for the DELETE before it is reset. Afterwards the object counts as not stored,
// and inserting it again gives it a new ID.
void UserActivityRepository::Delete(UserActivity& activity)
{
    Delete(activity.UserActivityID());
    activity.UserActivityID(0);
}

int UserActivityRepository::GetCount()
{
    return DB()->ExecGetCount("SELECT COUNT(*) FROM UserActivity");
}
} // namespace oc
