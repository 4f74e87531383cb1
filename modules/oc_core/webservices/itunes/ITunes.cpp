/*
 * Looks up a song in the store with one GET request and reads the JSON answer. SearchAlbum builds
 * the search term from cleaned texts, and ITunesTrack::FromJson copies the first fitting result.
 * The return value reports interruption only, so false covers a hit, no hit and a failed request
 * alike.
 */
#include <oc_core/webservices/itunes/ITunes.h>

#include <oc_core/webservices/ServiceSetting.h>

#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>

namespace oc
{
ITunesTrack ITunesTrack::FromJson(const juce::var& json)
{
    const auto text = [&json](const char* key)
    {
        const auto& value = json[key];
        return value.isVoid() ? juce::String() : value.toString();
    };
    // The values fill the struct by position, so their order must follow the field declaration in
    // ITunesTrack.
    return {text("wrapperType"),   text("kind"),       text("trackViewUrl"), text("artworkUrl100"),
            text("artworkUrl512"), text("trackPrice"), text("currency")};
}

juce::String ITunes::ApiUrlPrefix()
{
    return ServiceSetting("ITunesSearchUrl");
}

bool ITunes::SearchAlbum(const juce::String& artist, const juce::String& album, const juce::String& title,
                         kt::ThreadWithCallQueue& worker, ITunesTrack& track)
{
    const auto prefix = ApiUrlPrefix();
    if (prefix.isEmpty())
    {
        CTracer::Instance().Write(CTracer::ERROR, "The store search is not configured");
        return false;
    }
    // Artist, album and title are joined by blanks; a part that is empty after cleaning still
    // leaves its blank in the term.
    const auto term = StringUtils::CleanedArtistTitleString(artist) + " " +
                      StringUtils::CleanedArtistTitleString(album) + " " +
                      StringUtils::CleanedArtistTitleString(title);

    OCHttpRequest http(&worker);
    http.SetUrl(prefix + "/search");
    http.SetGetFields(
        std::map<juce::String, juce::String>{{"term", term}, {"country", "DE"}, {"media", "music"}});
    http.Perform();
    if (http.Interrupted())
        return true;
    if (!http.Success())
        return false;

    const auto json = juce::JSON::parse(http.Response());
    // An answer that is not valid JSON has no "results" array, so the loop is skipped and track
    // stays as the caller passed it.
    if (const auto* results = json["results"].getArray())
        for (const auto& result : *results)
            if (result["wrapperType"].toString().equalsIgnoreCase("track") &&
                result["kind"].toString().equalsIgnoreCase("song"))
            {
                track = ITunesTrack::FromJson(result);
                break;
            }
    return false;
}
} // namespace oc
