#pragma once

#include <oc_core/webservices/facebook/FacebookAlbum.h>
#include <oc_core/webservices/facebook/FacebookRecords.h>

#include <map>
#include <vector>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** The Graph requests of the artist photo search. Each request returns true when the worker
    interrupted it. Nothing is sent while the Graph address is not configured; the result then fails
    with a message saying so. Answers above 10 MiB are refused. [[ worker thread ]] */
class FacebookAPI
{
public:
    using Params = std::map<juce::String, juce::String>;

    static constexpr int maximumAnswerBytes = 10 * 1024 * 1024;

    const juce::String& AccessToken() const { return accessToken; }
    void AccessToken(const juce::String& value) { accessToken = value; }

    static juce::String AppID();
    static juce::String AppSecret();
    static juce::String ApiUrlPrefix();

    bool Request(const juce::String& path, const Params& params, FacebookResult& result, juce::var& json,
                 kt::ThreadWithCallQueue* worker);
    /** The artist's band page: the best liked "Musician/band" page named like the artist. An
        "OAuthException" renews the application token for the next search. */
    bool GetArtistPage(const juce::String& artistName, FacebookResult& result, FacebookPage& page,
                       kt::ThreadWithCallQueue* worker);
    bool RefreshAppAccessToken(kt::ThreadWithCallQueue* worker, FacebookResult& result);
    bool GetAlbums(const juce::String& pageId, const juce::String& unused, FacebookResult& result,
                   std::vector<FacebookAlbum>& albums, kt::ThreadWithCallQueue* worker);
    /** The albums worth reading for photos of the artist, best first, appended to out. */
    static void FilterForArtistImages(const juce::String& artistName,
                                      const std::vector<FacebookAlbum>& albums,
                                      std::vector<FacebookAlbum>& out);
    bool GetPhotos(const juce::String& albumId, const juce::String& fields, FacebookResult& result,
                   std::vector<FacebookPhoto>& photos, kt::ThreadWithCallQueue* worker);
    /** Never asks the service; always false. */
    bool RightIsAuthorized(const juce::String& right, FacebookResult& result, bool& authorized);

private:
    void addAppToken(Params& params) const;

    juce::String accessToken;
};
} // namespace oc
