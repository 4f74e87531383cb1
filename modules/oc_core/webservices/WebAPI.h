#pragma once

#include <oc_core/webservices/UserActivity.h>
#include <oc_core/webservices/WebAPIResult.h>

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
class Radio;
class RadioStream;
class UserActivityRepository;

/** The client of the maker's station-directory web API: one form POST per call, a JSON answer.

    Every call runs on the calling thread and blocks for the whole transfer; it is never called on the
    message thread. Calls share no state, so several threads may call side by side. Given a worker, a
    call polls the worker's interruption point and ends as soon as work is queued to it.
    [[ any_thread ]] except the message thread
*/
class WebAPI
{
public:
    using Fields = std::map<juce::String, juce::String>;

    /** Posts fields to the web API's base URL followed by path and parses the answer into reply.

        "aid", "avr" and "lang" are added from the settings, replacing caller fields of those names.
        A path that does not start with "/api" (any case) sends the form text AES-encrypted and
        Base64-encoded as the single field "p". Returns true only when the worker interrupted the
        transfer; result and reply are then untouched. Otherwise result holds the server's "s" and "m",
        or a local failure whose message names the URL. Never throws. Without a worker, shouldStop (if
        given) is polled during the transfer in the same way. */
    static bool RESTCall(const juce::String& path, const Fields& fields, kt::ThreadWithCallQueue* worker,
                         WebAPIResult& result, juce::var& reply,
                         const std::function<bool()>& shouldStop = {});

    /** Asks for the stream URLs of a station on the worker. When the call was answered with success,
        one stream per usable element of the answer's "streams" (RadioStream::IsUsableJson) is appended
        to streams (which is not cleared); otherwise streams stays as it was. Returns true when the
        worker interrupted the call. */
    static bool GetRadioStreams(kt::ThreadWithCallQueue& worker, juce::int64 stationServerID,
                                WebAPIResult& result, std::vector<RadioStream>& streams);

    /** Uploads every stored user activity, oldest first, in one request on the worker and deletes the
        uploaded rows once the server accepted them. Does nothing and returns false unless result is
        already successful on entry and some activity is stored. Returns true when the worker
        interrupted the call; nothing is deleted then. Database failures are thrown. */
    static bool LogUserActivity(kt::ThreadWithCallQueue* worker, WebAPIResult& result,
                                UserActivityRepository& repository);
    /** Uploads the given activities in one request (nine indexed fields each, such as
        "activitytypeID[0]") and, when the server accepted them, deletes them from the repository.
        A failed or interrupted call deletes nothing, so the rows go with the next upload. */
    static bool LogUserActivityOrvane(kt::ThreadWithCallQueue* worker, WebAPIResult& result,
                                      const std::vector<UserActivity::Ptr>& activities,
                                      UserActivityRepository& repository);

    /** Sends the suggest-radio form (a JSON object text); errorText receives the server's "e".
        shouldStop, polled during the transfer, ends it early (a failure whose message says so). */
    static WebAPIResult SuggestStation(const juce::String& json, juce::String& errorText,
                                       const std::function<bool()>& shouldStop = {});
    /** Sends the feedback form (a JSON object text); errorText receives the server's "e". */
    static WebAPIResult GiveFeedback(const juce::String& json, juce::String& errorText,
                                     const std::function<bool()>& shouldStop = {});

    /** Looks a station up by its server ID; radio receives the station built from the answer's "radio"
        (left alone when the call failed). */
    static WebAPIResult GetRadioByServerID(juce::int64 serverID,
                                           juce::ReferenceCountedObjectPtr<Radio>& radio);
    /** Sends a station's JSON as "r"; the whole answer is left in reply. */
    static WebAPIResult InsertOrUpdateRadio(juce::ReferenceCountedObjectPtr<Radio> radio, juce::var& reply);

    /** Reads the answer body of a call to url: result holds the server's "s" and "m" and reply the parsed
        answer, or result names the failure (empty or unparsable answer) and reply is left alone. An answer
        that the guarded JSON parse refuses (GuardedJson) throws oc::OrvaException. */
    static void ReadReply(const juce::String& url, const juce::String& body, WebAPIResult& result,
                          juce::var& reply);

    /** The form text the web API expects: fields in name order, values percent-encoded. */
    static juce::String FormText(const Fields& fields);
    /** The request body for path and the complete fields (clear, or "p=" with the sealed form text). */
    static juce::String RequestBody(const juce::String& path, const Fields& fields);
};
} // namespace oc
