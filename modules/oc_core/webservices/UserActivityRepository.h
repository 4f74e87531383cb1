#pragma once

#include <oc_core/webservices/UserActivity.h>

#include <oc_basics/db/Repository.h>

#include <vector>

namespace oc
{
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
    void Delete(juce::int64 id);
    /** As Delete(id); the activity's ID becomes 0. */
    void Delete(UserActivity& activity);
    int GetCount();

private:
    UserActivity::Ptr load(const juce::String& where, juce::int64 id, std::vector<UserActivity::Ptr>* list);
};
} // namespace oc
