/*
 * Forwards the AES calls that take no iv to the full versions, reading it from Options on every
 * call.
 */
#include <oc_basics/crypto/Crypto.h>

#include <oc_basics/settings/Options.h>

namespace oc
{
std::vector<uint8_t> Crypto::AESEncrypt(const juce::String& text, const juce::String& key)
{
    return AESEncrypt(text, key, Options::WebApiAesIV());
}

juce::String Crypto::AESDecrypt(const uint8_t* data, size_t length, const juce::String& key)
{
    return AESDecrypt(data, length, key, Options::WebApiAesIV());
}
} // namespace oc
