#pragma once

#include <oc_core/webservices/piwiktracker/ActivityRepository.h>

#include <juce_core/juce_core.h>

#include <map>
#include <random>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** Reports usage to a Piwik analytics server: every page view or goal becomes a tracking query string
    stored in table Activity, and the vote provider's sync sends the oldest ones in one bulk request.

    The access token never goes into a stored row: it is added to the bulk request only, as its
    "token_auth". Used on "VoteProvider Worker" only.
*/
class PiwikTracker
{
public:
    using Parameters = std::map<juce::String, juce::String>;

    static constexpr const char* RECORD_PARAM_NAME = "rec";
    static constexpr const char* RECORD_VALUE = "1";
    static constexpr const char* API_VERSION_PARAM_NAME = "apiv";
    static constexpr const char* API_VERSION_VALUE = "1";
    static constexpr const char* SITE_ID_PARAM_NAME = "idsite";
    static constexpr const char* AUTH_TOKEN_PARAM_NAME = "token_auth";
    static constexpr const char* VISITOR_ID_PARAM_NAME = "_id";
    static constexpr const char* VISITOR_ID_FORCE_PARAM_NAME = "cid";
    static constexpr const char* RANDOM_NUMBER_PARAM_NAME = "rand";
    static constexpr const char* FIRST_VISIT_TIMESTAMP_PARAM_NAME = "_idts";
    static constexpr const char* LAST_VISIT_TIMESTAMP_PARAM_NAME = "_viewts";
    static constexpr const char* TOTAL_NUMNER_OF_VISIT_PARAM_NAME = "_idvc";
    static constexpr const char* HOURS_PARAM_NAME = "h";
    static constexpr const char* MINUTES_PARAM_NAME = "m";
    static constexpr const char* SECONDS_PARAM_NAME = "s";
    static constexpr const char* SCREEN_RESOLUTION_PARAM_NAME = "res";
    static constexpr const char* LANG_PARAM_NAME = "lang";
    static constexpr const char* VISIT_SCOPE_CUSTOM_VARIABLES_PARAM_NAME = "_cvar";
    static constexpr const char* ACTION_PARAM_NAME = "action_name";
    static constexpr const char* URL_PARAM_NAME = "url";
    static constexpr const char* GOAL_ID_PARAM_NAME = "idgoal";
    static constexpr const char* REVENUE_PARAM_NAME = "revenue";
    static constexpr const char* CUSTOM_VARIABLE_DEVICE_NAME = "Device";
    static constexpr const char* CUSTOM_VARIABLE_OS_NAME = "OS";
    static constexpr const char* CUSTOM_VARIABLE_APPVERSION_NAME = "App Version";
    static constexpr const char* CUSTOM_VARIABLE_APP_NAME = "App";
    /** Rows sent per bulk request. */
    static constexpr int bulkSize = 100;

    PiwikTracker();
    /** Stores now as `Options::TrackLastVisitTimestamp`. */
    ~PiwikTracker();

    /** Binds the queue to the database, keeps the values, counts this start as one more visit and builds
        the custom variables. */
    void initialize(juce::ReferenceCountedObjectPtr<Database> database, const juce::String& url, int siteId,
                    const juce::String& token, const juce::String& pageBase);

    void trackPageView(const juce::String& path, const juce::String& title);
    void trackGoal(int goal) { trackGoal(goal, -1.0); }
    void trackGoal(int goal, double revenue);

    /** Sends one batch of the oldest queued requests on the worker and deletes exactly the sent rows once
        the server answered with success; a failed or refused request keeps them all. Returns the
        worker's interruption flag. */
    bool performBulkTrack(kt::ThreadWithCallQueue* worker);

    void setScreenSize(int width, int height);
    void setTrackingIsActive(bool active) { trackingIsActive = active; }
    bool getTrackingIsActive() const { return trackingIsActive; }
    void clearTrackingQueue();

    /** The parameters every event carries (without the token). */
    Parameters commonParameters();
    /** "?" and the form text of the parameters. */
    static juce::String queryString(const Parameters& parameters);
    /** The one-line JSON body {"requests": [...], "token_auth": token}. */
    static juce::String bulkBody(const std::vector<Activity>& activities, const juce::String& token);
    /** One custom variable: "index":["name","value"], name and value as JSON strings. */
    static juce::String customVariable(int index, const juce::String& name, const juce::String& value);

    ActivityRepository& getActivities() { return activities; }

private:
    void store(const Parameters& parameters);

    juce::String url;
    int siteId = 0;
    juce::String token;
    juce::String pageBase;
    bool trackingIsActive = true;
    int screenWidth = 0, screenHeight = 0;
    ActivityRepository activities;
    juce::StringArray customVariables;
    std::mt19937 random;
    bool initialized = false;

    JUCE_DECLARE_NON_COPYABLE(PiwikTracker)
};
} // namespace oc
