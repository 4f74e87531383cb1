#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The kinds of user action that are logged and uploaded to the web API; the codes are the server's. */
struct UserActivityType
{
    enum eUserActivityType
    {
        FavoriteAdded = 3,
        FavoriteRemoved = 5,
        TrackFinished = 22,
        FeedAdded = 37,
        FeedRemoved = 38,
        StreamConnectFailed = 500
    };
};

/** One logged user action, a row of table UserActivity. An activity not stored yet has ID 0.
    Used on the thread of the repository that loads or stores it. */
class UserActivity : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<UserActivity>;

    UserActivity() = default;

    juce::int64 UserActivityID() const { return userActivityID; }
    void UserActivityID(juce::int64 value) { userActivityID = value; }
    /** Server ID of the station or track source the action concerns. */
    juce::int64 FeedID() const { return feedID; }
    void FeedID(juce::int64 value) { feedID = value; }
    int ActivityTypeID() const { return activityTypeID; }
    void ActivityTypeID(int value) { activityTypeID = value; }
    int SharedTypeID() const { return sharedTypeID; }
    void SharedTypeID(int value) { sharedTypeID = value; }
    int TitleLengthInSeconds() const { return titleLengthInSeconds; }
    void TitleLengthInSeconds(int value) { titleLengthInSeconds = value; }
    /** Node kind of the feed (1 for a station). */
    int FeedTypeID() const { return feedTypeID; }
    void FeedTypeID(int value) { feedTypeID = value; }
    const juce::String& TitleName() const { return titleName; }
    void TitleName(const juce::String& value) { titleName = value; }
    const juce::String& TitleArtist() const { return titleArtist; }
    void TitleArtist(const juce::String& value) { titleArtist = value; }
    const juce::String& TitleMBID() const { return titleMBID; }
    void TitleMBID(const juce::String& value) { titleMBID = value; }
    /** Stored as whole seconds, so anything finer is lost on a round trip. */
    juce::Time Timestamp() const { return timestamp; }
    void Timestamp(juce::Time value) { timestamp = value; }

private:
    juce::int64 userActivityID = 0;
    juce::int64 feedID = 0;
    int activityTypeID = UserActivityType::TrackFinished;
    int sharedTypeID = 0;
    int titleLengthInSeconds = 0;
    int feedTypeID = 0;
    juce::String titleName;
    juce::String titleArtist;
    juce::String titleMBID;
    juce::Time timestamp{0};

    JUCE_DECLARE_NON_COPYABLE(UserActivity)
};
} // namespace oc
