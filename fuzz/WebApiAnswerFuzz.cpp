// The answer of a web API call, read as the calls that take stations and streams from it read it.
#include <oc_core/webservices/WebAPI.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/radio/RadioStream.h>

#include <FuzzSupport.h>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    oc::WebAPIResult result;
    juce::var reply;
    try
    {
        oc::WebAPI::ReadReply("http://127.0.0.1/api/streams/getbystationid", fuzz::text(data, size), result,
                              reply);
    }
    catch (const std::exception&)
    {
        return 0; // refused by the guarded parse; the call reports it as a failure
    }
    if (!result.Success())
        return 0;
    (void) result.Message();
    (void) reply.getProperty("e", {}).toString();
    if (const auto* list = reply.getProperty("streams", {}).getArray())
        for (const auto& element : *list)
            fuzz::touch(oc::RadioStream::FromJson(element).ToJson());
    const auto station = reply.getProperty("radio", {});
    if (station.isObject())
    {
        try
        {
            fuzz::touch(oc::Radio::New(station)->ToJson());
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
