// Stations, their streams and playlists read from JSON, and written back.
#include <oc_data/radio/Radio.h>
#include <oc_data/radio/RadioPlaylist.h>
#include <oc_data/radio/RadioStream.h>

#include <oc_basics/formats/GuardedJson.h>

#include <FuzzSupport.h>

#include <exception>

// Parses the input once and hands the same JSON value to Radio, RadioStream and RadioPlaylist in
// turn, writing each result back to JSON.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parsed = oc::GuardedJson::parse(fuzz::text(data, size));
    if (!parsed.ok())
        return 0;
    const auto& json = parsed.value;
    // An exception from Radio is swallowed, so the same value still reaches the stream and
    // playlist readers.
    try
    {
        auto radio = oc::Radio::New(json);
        fuzz::touch(radio->ToJson());
    }
    catch (const std::exception&)
    {
    }
    fuzz::touch(oc::RadioStream::FromJson(json).ToJson());
    fuzz::touch(oc::RadioPlaylist::FromJson(json).ToJson());
    return 0;
}
