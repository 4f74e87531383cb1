#pragma once

#include <oc_core/webservices/piwiktracker/Activity.h>

#include <oc_basics/db/Repository.h>

#include <vector>

namespace oc
{
/** SQL access to table Activity, the queued analytics requests. Used on its owner's worker only. */
class ActivityRepository : public Repository
{
public:
    void insertActivity(juce::Time time, const juce::String& data);
    /** At most count rows, oldest first. */
    std::vector<Activity> get(int count);
    void deleteActivity(const Activity& activity);
    void clear();
    int count();
};
} // namespace oc
