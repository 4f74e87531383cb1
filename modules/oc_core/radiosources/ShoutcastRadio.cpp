/*
 * Builds a station from a JSON object: text passes through one helper, numbers fall back to 0 when
 * their key is absent.
 */
#include <oc_core/radiosources/ShoutcastRadio.h>

namespace oc
{
namespace
{
juce::String textOf(const juce::var& json, const char* key)
{
    const auto value = json.getProperty(key, {});
    // An undefined var would otherwise turn into the text "undefined" and be kept as a name or
    // address.
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}
} // namespace

ShoutcastRadio ShoutcastRadio::FromJson(const juce::var& json)
{
    ShoutcastRadio radio;
    radio.ypID = (int) json.getProperty("yp", 0);
    radio.name = textOf(json, "na");
    radio.url = textOf(json, "url");
    radio.homepage = textOf(json, "hp");
    radio.contentType = textOf(json, "ct");
    radio.bitrate = (int) json.getProperty("br", 0);
    radio.genre = textOf(json, "ge");
    radio.songHistoryUrl = textOf(json, "shurl");
    radio.listenerCount = (int) json.getProperty("lc", 0);
    return radio;
}
} // namespace oc
