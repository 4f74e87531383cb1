/*
 * Fetches one station by its server ID or sends one to the server, each as a single RESTCall
 * without a worker.
 */
#include <oc_core/webservices/WebAPI.h>

#include <oc_data/radio/Radio.h>

namespace oc
{
WebAPIResult WebAPI::GetRadioByServerID(juce::int64 serverID, juce::ReferenceCountedObjectPtr<Radio>& radio)
{
    WebAPIResult result;
    juce::var reply;
    // With neither a worker nor shouldStop nothing can interrupt the call, so its return value
    // carries no news; result tells the outcome.
    RESTCall("/api/stations/getbyid", {{"id", juce::String(serverID)}}, nullptr, result, reply);
    const auto json = reply.getProperty("radio", juce::var());
    if (result.Success() && json.isObject())
        radio = Radio::New(json);
    return result;
}

WebAPIResult WebAPI::InsertOrUpdateRadio(juce::ReferenceCountedObjectPtr<Radio> radio, juce::var& reply)
{
    WebAPIResult result;
    if (radio == nullptr)
        return WebAPIResult(false, "No station to send");
    RESTCall("/api/stations/insertorupdate", {{"r", juce::JSON::toString(radio->ToJson(), true)}}, nullptr,
             result, reply);
    return result;
}
} // namespace oc
