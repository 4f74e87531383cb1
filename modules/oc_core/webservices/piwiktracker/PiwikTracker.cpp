#include <oc_core/webservices/piwiktracker/PiwikTracker.h>

#include <oc_core/general/SystemInfo.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/formats/GuardedJson.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>

#include <cstdio>
#include <string>

namespace oc
{
namespace
{
/** Appends text as a JSON string literal: in double quotation marks with quotes, backslashes and control
    characters escaped, so a value can never end the string early or break the object. Works on UTF-8
    bytes, which JSON carries unchanged. */
void appendJsonString(std::string& out, const juce::String& text)
{
    const char* p = text.toRawUTF8();
    out.push_back('"');
    for (; *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        switch (c)
        {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                }
                else
                    out.push_back((char) c);
        }
    }
    out.push_back('"');
}

juce::String jsonString(const juce::String& text)
{
    std::string out;
    appendJsonString(out, text);
    return juce::String::fromUTF8(out.data(), (int) out.size());
}
} // namespace

PiwikTracker::PiwikTracker() : random((std::mt19937::result_type) juce::Time::currentTimeMillis())
{
}

PiwikTracker::~PiwikTracker()
{
    Options::TrackLastVisitTimestamp(juce::Time::getCurrentTime());
}

void PiwikTracker::initialize(juce::ReferenceCountedObjectPtr<Database> database, const juce::String& newUrl,
                              int newSiteId, const juce::String& newToken, const juce::String& newPageBase)
{
    activities.Init(database);
    url = newUrl;
    siteId = newSiteId;
    token = newToken;
    pageBase = newPageBase;
    Options::TrackTotalNumberOfVisits(Options::TrackTotalNumberOfVisits() + 1);
    customVariables.clear();
    customVariables.add(customVariable(1, CUSTOM_VARIABLE_DEVICE_NAME, SystemInfo::getDeviceModel()));
    customVariables.add(customVariable(2, CUSTOM_VARIABLE_OS_NAME, SystemInfo::getDeviceOS()));
    customVariables.add(customVariable(3, CUSTOM_VARIABLE_APPVERSION_NAME, Options::AppVersion()));
    customVariables.add(customVariable(4, CUSTOM_VARIABLE_APP_NAME, Options::AppID()));
    initialized = true;
}

juce::String PiwikTracker::customVariable(int index, const juce::String& name, const juce::String& value)
{
    return jsonString(juce::String(index)) + ":[" + jsonString(name) + "," + jsonString(value) + "]";
}

PiwikTracker::Parameters PiwikTracker::commonParameters()
{
    const auto visitor = SystemInfo::getUniqueDeviceID();
    const auto now = juce::Time::getCurrentTime();
    Parameters p;
    p[RECORD_PARAM_NAME] = RECORD_VALUE;
    p[API_VERSION_PARAM_NAME] = API_VERSION_VALUE;
    p[SITE_ID_PARAM_NAME] = juce::String(siteId);
    p[VISITOR_ID_PARAM_NAME] = visitor;
    p[VISITOR_ID_FORCE_PARAM_NAME] = visitor;
    p[RANDOM_NUMBER_PARAM_NAME] = juce::String((int) (random() % 50000));
    p[FIRST_VISIT_TIMESTAMP_PARAM_NAME] =
        juce::String(Database::ToEpoch(Options::TrackFirstVisitTimestamp()));
    p[LAST_VISIT_TIMESTAMP_PARAM_NAME] = juce::String(Database::ToEpoch(Options::TrackLastVisitTimestamp()));
    p[TOTAL_NUMNER_OF_VISIT_PARAM_NAME] = juce::String(Options::TrackTotalNumberOfVisits());
    p[HOURS_PARAM_NAME] = juce::String(now.getHours());
    p[MINUTES_PARAM_NAME] = juce::String(now.getMinutes());
    p[SECONDS_PARAM_NAME] = juce::String(now.getSeconds());
    p[SCREEN_RESOLUTION_PARAM_NAME] = juce::String(screenWidth) + "x" + juce::String(screenHeight);
    p[LANG_PARAM_NAME] = SystemInfo::getLanguage();
    p[VISIT_SCOPE_CUSTOM_VARIABLES_PARAM_NAME] = "{" + customVariables.joinIntoString(",") + "}";
    // The token is deliberately absent: stored rows must not carry a credential. The bulk request adds it.
    return p;
}

juce::String PiwikTracker::queryString(const Parameters& parameters)
{
    return "?" + HttpHelper::PrepareParamString(nullptr, parameters);
}

void PiwikTracker::store(const Parameters& parameters)
{
    // Without an address no upload can ever take the rows away, so keeping them would only grow the table.
    if (url.trim().isEmpty())
        return;
    activities.insertActivity(juce::Time::getCurrentTime(), queryString(parameters));
}

void PiwikTracker::trackPageView(const juce::String& path, const juce::String& title)
{
    if (!trackingIsActive || !initialized)
        return;
    auto p = commonParameters();
    p[ACTION_PARAM_NAME] = title.isEmpty() ? juce::String("view") : title;
    p[URL_PARAM_NAME] = pageBase + path;
    store(p);
}

void PiwikTracker::trackGoal(int goal, double revenue)
{
    if (!trackingIsActive || !initialized)
        return;
    auto p = commonParameters();
    p[GOAL_ID_PARAM_NAME] = juce::String(goal);
    if (revenue > 0)
        p[REVENUE_PARAM_NAME] = juce::String(revenue);
    p[URL_PARAM_NAME] = pageBase + "goal";
    store(p);
}

juce::String PiwikTracker::bulkBody(const std::vector<Activity>& rows, const juce::String& token)
{
    // Built as bytes: a thousand appends to one growing juce::String would copy it each time.
    std::string body("{\"requests\":[");
    size_t size = 64 + token.getNumBytesAsUTF8();
    for (const auto& row : rows)
        size += row.getData().getNumBytesAsUTF8() + 8;
    body.reserve(size);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i > 0)
            body.push_back(',');
        appendJsonString(body, rows[i].getData());
    }
    body += "],\"token_auth\":";
    appendJsonString(body, token);
    body.push_back('}');
    return juce::String::fromUTF8(body.data(), (int) body.size());
}

bool PiwikTracker::performBulkTrack(kt::ThreadWithCallQueue* worker)
{
    const auto interruption = [worker] { return worker != nullptr && worker->interruptionPoint(); };
    if (!initialized)
        return interruption();
    const auto rows = activities.get(bulkSize);
    if (rows.empty())
        return interruption();

    // Only the status matters; an endless answer is cut off at the guard's limit rather than held in memory.
    OCHttpRequest request(worker, (int) GuardedJson::maxBytes);
    request.SetUrl(url);
    request.SetRequestMethod(OCHttp::ePOST);
    request.SetContentType("application/json");
    request.SetPostFields(bulkBody(rows, token));
    request.Perform();
    if (request.Interrupted())
        return true;
    // Only an answer of success means the server took the batch; anything else keeps every row for later.
    if (request.Success() && request.ResponseCode() >= 200 && request.ResponseCode() < 300)
    {
        auto transaction = activities.transactionUnlessActive();
        for (const auto& row : rows)
            activities.deleteActivity(row);
        transaction.commit();
    }
    return interruption();
}

void PiwikTracker::setScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

void PiwikTracker::clearTrackingQueue()
{
    activities.clear();
}
} // namespace oc
