/*
 * Sends form requests to the web API and turns the JSON answers into a WebAPIResult plus the
 * parsed reply. Every call runs through RESTCall, which adds the common fields, lets RequestBody
 * encode them, performs the POST and has ReadReply interpret the answer. Its return value only
 * tells whether the call was interrupted; success or failure is in the result. Calls are stopped
 * either through the worker they run on or, without a worker, through a shouldStop callback.
 */
#include <oc_core/webservices/WebAPI.h>

#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/formats/GuardedJson.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/radio/RadioStream.h>

namespace oc
{
namespace
{
// Decides how RequestBody encodes a request: paths that begin with "/api", in upper or lower case,
// carry plain form fields, and other paths carry a single encrypted field.
bool isClearPath(const juce::String& path)
{
    return path.startsWithIgnoreCase("/api");
}

/** The answer's "s" as a boolean: true, a non-zero number or a text such as "1" or "true". */
bool readSuccess(const juce::var& value)
{
    if (value.isString())
    {
        // Text is judged by its leading number unless it says "true": "1" and " TRUE " give true,
        // "0", "false" and an empty text give false.
        const auto text = value.toString().trim();
        return text.equalsIgnoreCase("true") || text.getIntValue() != 0;
    }
    // An answer without "s" counts as failed.
    return value.isVoid() ? false : (bool) value;
}

// Copies just the listed keys from the JSON into form fields; other properties are not sent. A key
// missing from the object is sent as an empty field.
WebAPIResult postForm(const juce::String& path, const juce::String& json, const juce::StringArray& keys,
                      juce::String& errorText, const std::function<bool()>& shouldStop)
{
    WebAPI::Fields fields;
    const auto parsed = GuardedJson::parse(json).value;
    if (auto* object = parsed.getDynamicObject())
        for (const auto& key : keys)
            fields[key] = object->getProperty(juce::Identifier(key)).toString();

    WebAPIResult result;
    juce::var reply;
    // True means interrupted, not succeeded, and RESTCall has then left result unset, so a failed
    // result is made here. The null worker is what makes RESTCall use shouldStop.
    if (WebAPI::RESTCall(path, fields, nullptr, result, reply, shouldStop))
        return WebAPIResult(false, HttpHelper::HomePageUrl() + path + " was cancelled");
    // Stays empty when the reply has no "e", and also when the call failed before a reply was
    // parsed.
    errorText = reply.getProperty("e", juce::var()).toString();
    return result;
}
} // namespace

juce::String WebAPI::FormText(const Fields& fields)
{
    return HttpHelper::PrepareParamString(nullptr, fields);
}

juce::String WebAPI::RequestBody(const juce::String& path, const Fields& fields)
{
    if (isClearPath(path))
        return FormText(fields);

    // The complete form text, common fields included, is encrypted as one block, so the field
    // names are hidden along with the values.
    const auto cipher = Crypto::AESEncrypt(FormText(fields), Options::WebApiAesKey(), Options::WebApiAesIV());
    if (cipher.empty())
        throw OrvaException(__FILE__, __LINE__, "Encrypting the request for %s failed", path.toRawUTF8());
    // The Base64 text goes through FormText once more to become the value of the single form field
    // "p".
    return FormText({{"p", Crypto::Base64Encode(cipher.data(), cipher.size())}});
}

// Sets result in every case that returns normally, and assigns reply only once the body has parsed
// to an object or array. Input refused by the JSON guard is thrown, while an empty or malformed
// body is reported through result.
void WebAPI::ReadReply(const juce::String& url, const juce::String& body, WebAPIResult& result,
                       juce::var& reply)
{
    if (body.isEmpty())
    {
        result = WebAPIResult(false, url + " failed: empty reply received");
        return;
    }
    auto parsed = GuardedJson::parse(body);
    if (parsed.refused)
        throw OrvaException(__FILE__, __LINE__, "%s failed: %s", url.toRawUTF8(), parsed.failure.toRawUTF8());
    if (!parsed.ok() || !(parsed.value.isObject() || parsed.value.isArray()))
    {
        result = WebAPIResult(false, url + " failed: Parsing failed.");
        return;
    }
    reply = parsed.value;
    result = WebAPIResult(readSuccess(reply.getProperty("s", juce::var())),
                          reply.getProperty("m", juce::var()).toString());
}

// Returns true only if the request was interrupted, with result and reply untouched; callers must
// check this before they look at result. Otherwise it returns false, and result tells whether the
// server accepted the call.
bool WebAPI::RESTCall(const juce::String& path, const Fields& callerFields, kt::ThreadWithCallQueue* worker,
                      WebAPIResult& result, juce::var& reply, const std::function<bool()>& shouldStop)
{
    const auto url = HttpHelper::HomePageUrl() + path;
    try
    {
        // Works on a copy, so the caller's fields stay as they were. The three common fields
        // replace any of the same name.
        auto fields = callerFields;
        fields["aid"] = Options::AppID();
        fields["avr"] = Options::AppVersion();
        fields["lang"] = Options::Lang();

        // The answer stops downloading where the JSON guard would refuse it anyway.
        OCHttpRequest request(worker, (int) GuardedJson::maxBytes);
        request.SetUrl(url);
        request.SetRequestMethod(OCHttp::ePOST);
        request.SetPostFields(RequestBody(path, fields));
        // With a worker, shouldStop is ignored and the request depends on the worker for its
        // interruption.
        if (worker == nullptr && shouldStop)
            request.SetStopCheck(shouldStop);
        request.Perform();

        // Tested first, so that a stopped request is not reported as a failure.
        if (request.Interrupted())
            return true;

        // Tested before Success, so that an oversized answer gets its own message instead of one
        // about the response code.
        if (request.Overflow())
        {
            result = WebAPIResult(false, url + " failed: the answer is larger than " +
                                             juce::String((juce::int64) GuardedJson::maxBytes) + " bytes");
            return false;
        }
        if (!request.Success())
        {
            result = WebAPIResult(false,
                                  url + " failed with response code " + juce::String(request.ResponseCode()));
            return false;
        }
        ReadReply(url, request.Response(), result, reply);
    }
    catch (const std::exception& error)
    {
        // The text is passed as an argument to "%s", so a percent sign in it, for instance from a
        // URL, is not taken for a format code.
        CTracer::Instance().Write(CTracer::ERROR, "%s", error.what());
        result = WebAPIResult(false, error.what());
    }
    return false;
}

// Appends to streams and does not clear it. True means interrupted; on false, result separates a
// failed call from a station that has no streams.
bool WebAPI::GetRadioStreams(kt::ThreadWithCallQueue& worker, juce::int64 stationServerID,
                             WebAPIResult& result, std::vector<RadioStream>& streams)
{
    juce::var reply;
    if (RESTCall("/api/streams/getbystationid", {{"id", juce::String(stationServerID)}}, &worker, result,
                 reply))
        return true;
    // list points into the array that reply also holds, so it stays valid after the temporary from
    // getProperty is gone, as long as reply lives. A missing or non-array "streams" adds nothing.
    if (result.Success())
        if (const auto* list = reply.getProperty("streams", juce::var()).getArray())
            for (const auto& element : *list)
                if (RadioStream::IsUsableJson(element))
                    streams.push_back(RadioStream::FromJson(element));
    return false;
}

// The key list fixes which properties of the JSON reach the server; a new form field has to be
// added here to be sent.
WebAPIResult WebAPI::SuggestStation(const juce::String& json, juce::String& errorText,
                                    const std::function<bool()>& shouldStop)
{
    return postForm("/api/users/suggeststation", json,
                    {"radioname", "radiohomepage", "radiostreamurl", "name", "email", "remarks"}, errorText,
                    shouldStop);
}

WebAPIResult WebAPI::GiveFeedback(const juce::String& json, juce::String& errorText,
                                  const std::function<bool()>& shouldStop)
{
    return postForm("/api/users/givefeedback", json, {"name", "email", "remarks"}, errorText, shouldStop);
}
} // namespace oc
