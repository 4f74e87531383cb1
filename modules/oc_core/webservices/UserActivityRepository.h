#pragma once

#include <oc_core/webservices/UserActivity.h>

#include <oc_basics/db/Repository.h>

#include <vector>

namespace oc
{
class Radio;
class ITrackRef;

/** SQL access to table UserActivity, the actions waiting to be uploaded to the web API.
    Used on its owner's worker thread only. */
class UserActivityRepository : public Repository
{
public:
    UserActivityRepository();
    explicit UserActivityRepository(juce::ReferenceCountedObjectPtr<Database> db);
    ~UserActivityRepository() override;

    /** Appends every stored activity to list, oldest first. */
    void Get(std::vector<UserActivity::Ptr>& list);
    /** The activity with that ID, or null. */
    UserActivity::Ptr GetByID(juce::int64 id);
    /** Stores the activity as a new row and gives it the row's ID. */
    void Insert(UserActivity& activity);
    /** Records an activity about a station (feed type 1, its server ID). A connection failure (500) is not
        recorded while a stored one for the same station exists. */
    void Insert(int type, const Radio& radio);
    /** Records an activity about a track reference: its feed, title, artist, the artist's MBID and the
        recording's whole seconds. A finished recording (22) shorter than 60 seconds is not recorded. */
    void Insert(int type, const ITrackRef& ref);
    /** Records the type and the current time only. */
    void Insert(int type);
    /** The first stored activity of the type about the station, or an activity with ID 0. */
    UserActivity::Ptr getByActivityTypeRadio(int type, const Radio& radio);
    void Update(const UserActivity& activity);
    void Delete(juce::int64 id);
    /** As Delete(id); the activity's ID becomes 0. */
    void Delete(UserActivity& activity);
    int GetCount();
    void Clear();

private:
    UserActivity::Ptr load(const juce::String& where, const std::vector<juce::int64>& values,
                           std::vector<UserActivity::Ptr>* list);
};
} // namespace oc
