/*
 * Uploads stored user activities as one indexed form post and removes them from the repository
 * after the server has accepted them. The first method loads the rows and hands them to the
 * second, which fills the form, calls RESTCall and deletes. The repository is changed only after a
 * successful answer, so an upload that failed or was interrupted can be repeated.
 */
#include <oc_core/webservices/UserActivityRepository.h>
#include <oc_core/webservices/WebAPI.h>

namespace oc
{
bool WebAPI::LogUserActivity(kt::ThreadWithCallQueue* worker, WebAPIResult& result,
                             UserActivityRepository& repository)
{
    if (!result.Success())
        return false;
    std::vector<UserActivity::Ptr> activities;
    repository.Get(activities);
    if (activities.empty())
        return false;
    return LogUserActivityOrvane(worker, result, activities, repository);
}

bool WebAPI::LogUserActivityOrvane(kt::ThreadWithCallQueue* worker, WebAPIResult& result,
                                   const std::vector<UserActivity::Ptr>& activities,
                                   UserActivityRepository& repository)
{
    Fields fields;
    for (size_t i = 0; i < activities.size(); ++i)
    {
        const auto& activity = *activities[i];
        // The index in the brackets, not the position, ties an activity's fields together: Fields
        // sorts by name, so "feedID[10]" comes before "feedID[2]".
        const auto field = [&](const char* name, const juce::String& value)
        { fields[juce::String(name) + "[" + juce::String((juce::int64) i) + "]"] = value; };
        field("activitytypeID", juce::String(activity.ActivityTypeID()));
        field("timestamp", juce::String(Database::ToEpoch(activity.Timestamp())));
        field("feedtypeID", juce::String(activity.FeedTypeID()));
        field("feedID", juce::String(activity.FeedID()));
        field("titlembid", activity.TitleMBID());
        field("titleartist", activity.TitleArtist());
        field("titlename", activity.TitleName());
        field("titlelengthinseconds", juce::String(activity.TitleLengthInSeconds()));
        field("sharedtypeID", juce::String(activity.SharedTypeID()));
    }

    juce::var reply;
    if (RESTCall("/api/useractivity/log", fields, worker, result, reply))
        return true;
    if (result.Success())
    {
        // All or nothing: a half-finished delete would upload the remaining rows a second time.
        auto transaction = repository.transactionUnlessActive();
        // Delete is given just the uploaded activities, so one stored while the call ran waits for
        // the next upload.
        for (const auto& activity : activities)
            repository.Delete(*activity);
        transaction.commit();
    }
    return false;
}
} // namespace oc
