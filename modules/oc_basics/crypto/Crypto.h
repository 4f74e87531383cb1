#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace oc
{
class IFileReader;

/** Stateless helpers over OpenSSL's libcrypto: the AES-256-CBC sealing of web API parameters, Base64
    in OpenSSL's line layout, MD5 digests for download checks, HMAC signatures, OAuth percent-encoding
    and random nonces.

    Nothing here throws: a failing OpenSSL step shows as a shorter or empty result.
    [[ any_thread ]]
*/
class Crypto
{
public:
    /** AES-256-CBC with PKCS#7 padding of the text's UTF-8 bytes. The key's 32 ASCII characters are the
        key bytes; the 16 characters of iv are the initialisation vector, which the web API server shares.
        A key or iv of the wrong length gives an empty result rather than reading past its end. */
    static std::vector<uint8_t> AESEncrypt(const juce::String& text, const juce::String& key,
                                           const juce::String& iv);
    /** The encryption under the web API's configured initialisation vector (a setting). */
    static std::vector<uint8_t> AESEncrypt(const juce::String& text, const juce::String& key);

    /** The decrypted bytes as UTF-8 text; when the padding does not check out, the bytes decrypted so
        far are kept. */
    static juce::String AESDecrypt(const uint8_t* data, size_t length, const juce::String& key,
                                   const juce::String& iv);
    /** The decryption under the web API's configured initialisation vector. */
    static juce::String AESDecrypt(const uint8_t* data, size_t length, const juce::String& key);

    /** Standard Base64 with "=" padding, a line feed after every 64 characters and after the last line;
        empty input gives the empty text. */
    static juce::String Base64Encode(const uint8_t* data, size_t length);
    /** The decoded bytes; line breaks are ignored. */
    static std::vector<uint8_t> Base64Decode(const juce::String& text);

    /** 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes. */
    static juce::String MD5(const juce::String& text);
    /** The same over everything the reader delivers, read in chunks of 4096 bytes until a read gives 0. */
    static juce::String MD5(juce::ReferenceCountedObjectPtr<IFileReader> reader);

    /** RFC 3986 percent-encoding for OAuth 1.0: unreserved characters stay, every other UTF-8 byte is
        "%" and two upper-case hexadecimal digits. */
    static juce::String OAuthUrlEncode(const juce::String& text);

    /** Base64Encode (with its trailing line feed) of the HMAC of message under key, both as UTF-8. */
    static juce::String HMACSHA1(const juce::String& key, const juce::String& message);
    static juce::String HMACSHA256(const juce::String& key, const juce::String& message);

    /** 15 to 30 characters from a-z, A-Z, 0-9 and "_", drawn from OpenSSL's random bytes. */
    static juce::String GenerateNOnce();
};
} // namespace oc
