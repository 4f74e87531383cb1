/*
 * Sends Graph queries and turns the JSON answers into page, album and photo records. Request is
 * the common path of the three reading calls and reports in two ways: its return value tells only
 * of interruption, while success or failure stands in the FacebookResult. A search chains the
 * calls: the id from GetArtistPage goes to GetAlbums, FilterForArtistImages orders the albums, and
 * their ids go to GetPhotos. The application token is shared through Options, where
 * RefreshAppAccessToken stores it and addAppToken reads it.
 */
#include <oc_core/webservices/facebook/FacebookAPI.h>

#include <oc_core/webservices/ServiceSetting.h>

#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/strings/StringUtils.h>

#include <algorithm>
#include <functional>

namespace oc
{
juce::String FacebookAPI::AppID()
{
    return ServiceSetting("FacebookAppID");
}

juce::String FacebookAPI::AppSecret()
{
    return ServiceSetting("FacebookAppSecret");
}

juce::String FacebookAPI::ApiUrlPrefix()
{
    return ServiceSetting("FacebookGraphUrl");
}

void FacebookAPI::addAppToken(Params& params) const
{
    // Without a stored token the parameter is left out altogether, so a query can go out before
    // the first token was fetched.
    const auto token = Options::FacebookAppAccessToken();
    if (token.isNotEmpty())
        params["access_token"] = token;
}

bool FacebookAPI::Request(const juce::String& path, const Params& params, FacebookResult& result,
                          juce::var& json, kt::ThreadWithCallQueue* worker)
{
    // Cleared first, so an interrupted or failed transfer leaves a failure without type or
    // message. In those cases json also keeps what the caller passed in, so callers look at the
    // return value, then at result.success, and only then at json.
    result = {};
    const auto prefix = ApiUrlPrefix();
    if (prefix.isEmpty())
    {
        result.message = "The social graph is not configured";
        return false;
    }
    OCHttpRequest http(worker, maximumAnswerBytes);
    http.SetUrl(prefix + "/" + path);
    http.SetGetFields(params);
    http.Perform();
    if (http.Interrupted())
        return true;
    if (http.Success())
    {
        json = juce::JSON::parse(http.Response());
        result = FacebookResult::FromJson(json);
    }
    return false;
}

bool FacebookAPI::GetArtistPage(const juce::String& artistName, FacebookResult& result, FacebookPage& page,
                                kt::ThreadWithCallQueue* worker)
{
    Params params{{"q", StringUtils::CleanString(artistName, false, true, true)},
                  {"type", "page"},
                  {"fields", "name,category,likes,link,id"}};
    addAppToken(params);
    juce::var json;
    if (Request("search", params, result, json, worker))
        return true;
    if (result.success && json.hasProperty("data"))
    {
        std::vector<FacebookPage> pages;
        if (const auto* data = json["data"].getArray())
            for (const auto& item : *data)
            {
                auto candidate = FacebookPage::FromJson(item);
                if (candidate.category == "Musician/band" &&
                    StringUtils::CompareCleanedStrings(candidate.name, artistName, false))
                    pages.push_back(candidate);
            }
        // Sorted by likes in descending order, so of pages with 120, 4500 and 30 likes the one
        // with 4500 is taken. When no candidate remains, page is not touched and result still says
        // success; the caller has to check page.id.
        std::sort(pages.begin(), pages.end(), FacebookPageByLikes());
        if (!pages.empty())
            page = pages.front();
    }
    else if (!result.success && result.type == "OAuthException")
    {
        // The renewal gets a result of its own, so the caller still sees the failed search in
        // result. The search is not repeated here; only the interruption of the renewal is passed
        // on.
        FacebookResult refreshed;
        return RefreshAppAccessToken(worker, refreshed);
    }
    return false;
}

bool FacebookAPI::RefreshAppAccessToken(kt::ThreadWithCallQueue* worker, FacebookResult& result)
{
    result = {};
    // The address and both credentials are needed, so nothing is sent when one of them is empty.
    if (ApiUrlPrefix().isEmpty() || AppID().isEmpty() || AppSecret().isEmpty())
    {
        result.message = "The social graph is not configured";
        return false;
    }
    OCHttpRequest http(worker, maximumAnswerBytes);
    http.SetUrl(ApiUrlPrefix() + "/oauth/access_token");
    http.SetGetFields(
        Params{{"client_id", AppID()}, {"client_secret", AppSecret()}, {"grant_type", "client_credentials"}});
    http.Perform();
    if (http.Interrupted())
        return true;
    if (!http.Success())
        return false;

    const auto text = http.Response().trim();
    // The answer may be a JSON object or form-encoded text. For example "t=a%2Bb&e=5" is cut to
    // "a%2Bb" and unescaped to "a+b". Plus signs become blanks before the unescaping, because
    // afterwards an escaped plus could no longer be told from a blank.
    juce::String token;
    const auto json = juce::JSON::parse(text);
    if (json.isObject())
        token = json["access_token"].toString();
    else if (text.containsChar('='))
        // A form-encoded answer: the value after the first "=", up to the next field.
        token = juce::URL::removeEscapeChars(text.fromFirstOccurrenceOf("=", false, false)
                                                 .upToFirstOccurrenceOf("&", false, false)
                                                 .replace("+", " "));
    // Also reached when a JSON object lacks the key. The answer's text becomes the message, and
    // the token stored earlier stays in Options.
    if (token.isEmpty())
    {
        result.message = text;
        return false;
    }
    Options::FacebookAppAccessToken(token);
    result.success = true;
    return false;
}

bool FacebookAPI::GetAlbums(const juce::String& pageId, const juce::String&, FacebookResult& result,
                            std::vector<FacebookAlbum>& albums, kt::ThreadWithCallQueue* worker)
{
    // One request asks for up to 100 albums, and no further answer pages are read. The albums are
    // appended, so the caller's vector keeps what it held.
    Params params{{"fields", "name,type,count,created_time"}, {"limit", "100"}};
    addAppToken(params);
    juce::var json;
    if (Request(pageId + "/albums", params, result, json, worker))
        return true;
    if (result.success)
        if (const auto* data = json["data"].getArray())
            for (const auto& item : *data)
                albums.push_back(FacebookAlbum::FromJson(item));
    return false;
}

// The caller's comma-separated field list goes out as it is. FacebookPhoto reads a field missing
// from the answer as empty text or 0, so a list without "width" would give photos of width 0.
bool FacebookAPI::GetPhotos(const juce::String& albumId, const juce::String& fields, FacebookResult& result,
                            std::vector<FacebookPhoto>& photos, kt::ThreadWithCallQueue* worker)
{
    juce::var json;
    if (Request(albumId + "/photos", Params{{"fields", fields}}, result, json, worker))
        return true;
    if (result.success)
        if (const auto* data = json["data"].getArray())
            for (const auto& item : *data)
                photos.push_back(FacebookPhoto::FromJson(item));
    return false;
}

bool FacebookAPI::RightIsAuthorized(const juce::String&, FacebookResult&, bool&)
{
    return false;
}

namespace
{
bool hasWords(const juce::String& text, const juce::String& phrase)
{
    return FacebookAlbum::ContainsWords(text, phrase);
}

using Match = std::function<bool(const FacebookAlbum&)>;
} // namespace

void FacebookAPI::FilterForArtistImages(const juce::String& artistName,
                                        const std::vector<FacebookAlbum>& albums,
                                        std::vector<FacebookAlbum>& out)
{
    std::vector<FacebookAlbum> candidates;
    for (const auto& album : albums)
        if (album.IsArtistImageAlbum())
            candidates.push_back(album);
    // Sorting once is enough, because the passes below keep this order among the albums they take.
    // An album without a readable creation time has time 0 and sorts behind the dated ones.
    std::sort(candidates.begin(), candidates.end(), FacebookAlbumByCreatedTimeDesc());

    // The order of the passes is the ranking. For the artist "Foo" the albums "Misc", "Foo 2010",
    // "Summer Tour", "Official Photos" and "Foo Live 2012" come out exactly reversed: each is
    // taken by an earlier pass than the one before it, and "Misc" by none.
    const Match passes[] = {
        [&](const FacebookAlbum& a)
        { return a.name.startsWithIgnoreCase(artistName) && a.name.containsIgnoreCase("live"); },
        [](const FacebookAlbum& a)
        {
            return (a.name.containsIgnoreCase("official") && a.name.containsIgnoreCase("photos")) ||
                   hasWords(a.name, "promo photos");
        },
        [](const FacebookAlbum& a)
        {
            // Punctuation is removed first, so that "Live!" still counts as the word "live".
            const auto filtered = a.NameForFiltering();
            return hasWords(filtered, "live") || hasWords(filtered, "tour") || hasWords(filtered, "show") ||
                   hasWords(filtered, "open air");
        },
        [&](const FacebookAlbum& a) { return a.name.startsWithIgnoreCase(artistName); },
        [](const FacebookAlbum& a) { return a.name.containsIgnoreCase("band"); },
    };
    for (const auto& matches : passes)
    {
        if (candidates.empty())
            return;
        for (auto it = candidates.begin(); it != candidates.end();)
        {
            if (matches(*it))
            {
                out.push_back(*it);
                // Taking the album out of the candidates keeps later passes from adding it twice.
                // erase returns the next element, so the iterator is not advanced here.
                it = candidates.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Albums that no pass took are still offered, behind the others and newest first.
    out.insert(out.end(), candidates.begin(), candidates.end());
}
} // namespace oc
