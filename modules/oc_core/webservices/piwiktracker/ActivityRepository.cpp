#include <oc_core/webservices/piwiktracker/ActivityRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
void ActivityRepository::insertActivity(juce::Time time, const juce::String& data)
{
    ScopedStatement st(*DB(), "INSERT INTO Activity (Timestamp, Data) VALUES (?, ?)");
    DB()->BindDateTime(st.handle(), 1, time);
    DB()->BindText(st.handle(), 2, data);
    DB()->ExecInsert(st.handle());
}

std::vector<Activity> ActivityRepository::get(int count)
{
    std::vector<Activity> rows;
    // ActivityID breaks ties, so rows of the same second go out in the order they were made.
    ScopedStatement st(*DB(), "SELECT ActivityID, Timestamp, Data FROM Activity ORDER BY Timestamp, ActivityID "
                              "LIMIT " + juce::String(juce::jmax(0, count)));
    while (st.step())
    {
        Activity activity;
        activity.setActivityID(sqlite3_column_int64(st.get(), 0));
        activity.setTimestamp(Database::ColumnTime(st.get(), 1));
        activity.setData(Database::ColumnText(st.get(), 2));
        rows.push_back(std::move(activity));
    }
    return rows;
}

void ActivityRepository::deleteActivity(const Activity& activity)
{
    DB()->ExecNonQuery("DELETE FROM Activity WHERE ActivityID = " + juce::String(activity.getActivityID()));
}

void ActivityRepository::clear()
{
    DB()->ExecNonQuery("DELETE FROM Activity");
}

int ActivityRepository::count()
{
    return DB()->ExecGetCount("SELECT COUNT(*) FROM Activity");
}
} // namespace oc
