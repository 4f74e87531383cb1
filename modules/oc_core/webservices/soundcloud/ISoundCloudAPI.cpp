/*
 * Builds the redirect and connect addresses for linking an account, from the client id and a web
 * address read from the settings once, at construction.
 */
#include <oc_core/webservices/soundcloud/ISoundCloudAPI.h>

#include <oc_core/webservices/ServiceSetting.h>

namespace oc
{
ISoundCloudAPI::Ptr ISoundCloudAPI::New(const juce::String& clientId, const juce::String& clientSecret,
                                        const juce::String& accessToken,
                                        const juce::String& accessTokenSecret)
{
    return new SoundCloudAPI(clientId, clientSecret, accessToken, accessTokenSecret);
}

SoundCloudAPI::SoundCloudAPI(const juce::String& id, const juce::String& secret, const juce::String& token,
                             const juce::String& tokenSecret)
    : clientId(id),
      clientSecret(secret),
      accessToken(token),
      accessTokenSecret(tokenSecret),
      webUrl(ServiceSetting("SoundCloudWebUrl"))
{
}

// A client id of "abc" gives the scheme "oc-abc". ConnectUrl embeds this same text, and
// SoundCloudProvider::HandleUrl matches incoming addresses against it.
juce::String SoundCloudAPI::RedirectURI()
{
    return "oc-" + clientId + "://oauth-callback";
}

juce::String SoundCloudAPI::ConnectUrl()
{
    // With either part missing the result is empty, which LinkImpl reports as an error.
    if (webUrl.isEmpty() || clientId.isEmpty())
        return {};
    return webUrl + "/connect?scope=non-expiring&client_id=" + clientId +
           "&response_type=code&display=popup&redirect_uri=" + RedirectURI();
}
} // namespace oc
