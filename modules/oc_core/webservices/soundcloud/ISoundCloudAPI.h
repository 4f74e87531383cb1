#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The audio-sharing service's application credentials and the two addresses of its connect step. */
class ISoundCloudAPI : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ISoundCloudAPI>;

    ~ISoundCloudAPI() override = default;

    /** "oc-", the client id, "://oauth-callback": where the connect page sends the user back. */
    virtual juce::String RedirectURI() = 0;
    /** The service's connect page for this application; empty while the service is not configured. */
    virtual juce::String ConnectUrl() = 0;

    static Ptr New(const juce::String& clientId, const juce::String& clientSecret,
                   const juce::String& accessToken, const juce::String& accessTokenSecret);
};

class SoundCloudAPI : public ISoundCloudAPI
{
public:
    SoundCloudAPI(const juce::String& clientId, const juce::String& clientSecret,
                  const juce::String& accessToken, const juce::String& accessTokenSecret);

    juce::String RedirectURI() override;
    juce::String ConnectUrl() override;

private:
    juce::String clientId, clientSecret, accessToken, accessTokenSecret;
    juce::String webUrl;
};
} // namespace oc
