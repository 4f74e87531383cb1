#pragma once

#include <oc_basics/settings/Options.h>

namespace oc
{
/** A deployment value of the mobile layer's outside services (addresses, application keys and
    secrets), read by its settings key: "DropboxApiUrl", "DropboxContentUrl", "DropboxWebUrl",
    "DropboxAppKey", "DropboxAppSecret", "FacebookGraphUrl", "FacebookAppID", "FacebookAppSecret",
    "SoundCloudWebUrl", "SoundCloudClientID", "SoundCloudClientSecret", "ITunesSearchUrl". All are empty
    until configured; the secret ones live in the credential store. [[ any_thread ]] */
inline juce::String ServiceSetting(const char* key)
{
    juce::String value;
    Options::getValueText(key, value);
    return value;
}

inline void ServiceSetting(const char* key, const juce::String& value)
{
    Options::setValueText(key, value);
}
} // namespace oc
