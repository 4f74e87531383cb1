#include <oc_core/webservices/UserActivityRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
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
} // namespace

UserActivityRepository::UserActivityRepository() = default;

UserActivityRepository::UserActivityRepository(juce::ReferenceCountedObjectPtr<Database> db) : Repository(db)
{
}

UserActivityRepository::~UserActivityRepository() = default;

UserActivity::Ptr UserActivityRepository::load(const juce::String& where, juce::int64 id,
                                               std::vector<UserActivity::Ptr>* list)
{
    ScopedStatement st(*DB(), selectPrefix + where);
    if (list == nullptr)
        DB()->BindInt64(st.handle(), 1, id);
    while (st.step())
    {
        auto activity = readRow(st.get());
        if (list == nullptr)
            return activity;
        if (activity->UserActivityID() != 0)
            list->push_back(activity);
    }
    return nullptr;
}

void UserActivityRepository::Get(std::vector<UserActivity::Ptr>& list)
{
    load("ORDER BY Timestamp", 0, &list);
}

UserActivity::Ptr UserActivityRepository::GetByID(juce::int64 id)
{
    return load("WHERE UserActivityID = ?", id, nullptr);
}

void UserActivityRepository::Insert(UserActivity& activity)
{
    ScopedStatement st(*DB(),
                       "INSERT INTO UserActivity (ActivityTypeID, Timestamp, FeedTypeID, FeedID, TitleMBID, "
                       "TitleLengthInSeconds, TitleArtist, TitleName, SharedTypeID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto& db = *DB();
    db.BindInt(st.handle(), 1, activity.ActivityTypeID());
    db.BindDateTime(st.handle(), 2, activity.Timestamp());
    db.BindInt(st.handle(), 3, activity.FeedTypeID());
    db.BindInt64(st.handle(), 4, activity.FeedID());
    db.BindText(st.handle(), 5, activity.TitleMBID());
    db.BindInt(st.handle(), 6, activity.TitleLengthInSeconds());
    db.BindText(st.handle(), 7, activity.TitleArtist());
    db.BindText(st.handle(), 8, activity.TitleName());
    db.BindInt(st.handle(), 9, activity.SharedTypeID());
    activity.UserActivityID(db.ExecInsert(st.handle()));
}

void UserActivityRepository::Delete(juce::int64 id)
{
    ScopedStatement st(*DB(), "DELETE FROM UserActivity WHERE UserActivityID = ?");
    DB()->BindInt64(st.handle(), 1, id);
    DB()->StepNonQuery(st.handle());
}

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
