/*
 * Wraps OpenSSL's cipher, digest, MAC, Base64 and random calls for JUCE strings and byte buffers.
 * Text is turned into UTF-8 bytes before it is processed, and OpenSSL contexts are created per
 * call, so calls share no mutable state here. The HMAC functions go through one helper that ends
 * in Base64Encode, and both MD5 overloads end in hexLower. Failures are reported through the
 * return value alone, so callers have to treat an empty result as a possible error.
 */
#include <oc_basics/crypto/Crypto.h>

#include <oc_basics/files/IFileReader.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace oc
{
namespace
{
// AES-256 reads exactly 32 key bytes, and CBC reads an initialisation vector of one 16-byte block;
// OpenSSL gets bare pointers and cannot check either length itself.
constexpr size_t kKeyLength = 32;
constexpr size_t kIvLength = 16;

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct EncodeCtxDeleter
{
    void operator()(EVP_ENCODE_CTX* ctx) const { EVP_ENCODE_CTX_free(ctx); }
};
struct DigestCtxDeleter
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

/** The ASCII bytes of a key or IV, or nothing when the length is wrong: OpenSSL would otherwise read
    past the end of a short buffer. */
bool asciiBytes(const juce::String& text, size_t expected, std::vector<unsigned char>& out)
{
    // The length is counted in UTF-8 bytes, not characters: 32 characters with one "é" among them
    // make 33 bytes and are refused.
    const auto utf8 = text.toStdString();
    if (utf8.size() != expected)
        return false;
    out.assign(utf8.begin(), utf8.end());
    return true;
}

// Group size 0 keeps JUCE from putting spaces between the bytes, so 16 digest bytes give 32 digits
// in a row.
juce::String hexLower(const unsigned char* data, size_t length)
{
    return juce::String::toHexString(data, (int) length, 0).toLowerCase();
}

// Returns the MAC as Base64 text, line feed included: SHA1's 20 bytes become 28 characters plus
// the line feed. If a step fails, result stays empty, and the context and the fetched algorithm
// are still released on the way out.
juce::String hmac(const char* digestName, const juce::String& key, const juce::String& message)
{
    const auto keyBytes = key.toStdString();
    const auto messageBytes = message.toStdString();

    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr)
        return {};
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    juce::String result;
    if (ctx != nullptr)
    {
        // OpenSSL reads this array up to the end marker, so that entry must stay last. The length
        // 0 makes it measure the digest name itself.
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName), 0),
            OSSL_PARAM_construct_end()};
        unsigned char out[EVP_MAX_MD_SIZE];
        size_t outLength = 0;
        // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
        static const unsigned char emptyKey = 0;
        const auto* keyData = keyBytes.empty() ? &emptyKey : (const unsigned char*) keyBytes.data();
        if (EVP_MAC_init(ctx, keyData, keyBytes.size(), params) == 1 &&
            EVP_MAC_update(ctx, (const unsigned char*) messageBytes.data(), messageBytes.size()) == 1 &&
            EVP_MAC_final(ctx, out, &outLength, sizeof(out)) == 1)
            result = Crypto::Base64Encode(out, outLength);
        EVP_MAC_CTX_free(ctx);
    }
    EVP_MAC_free(mac);
    return result;
}
} // namespace

std::vector<uint8_t> Crypto::AESEncrypt(const juce::String& text, const juce::String& key,
                                        const juce::String& iv)
{
    std::vector<unsigned char> keyBytes, ivBytes;
    if (!asciiBytes(key, kKeyLength, keyBytes) || !asciiBytes(iv, kIvLength, ivBytes))
        return {};

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (ctx == nullptr ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyBytes.data(), ivBytes.data()) != 1)
        return {};

    const auto plain = text.toStdString();
    // Padding adds 1 to 16 bytes, so the spare block covers it. A text of 20 bytes gives 16 from
    // the update and 16 from the final call; a text of 16 bytes also ends at 32, as a full block
    // of padding is added.
    std::vector<uint8_t> out(plain.size() + (size_t) EVP_MAX_BLOCK_LENGTH);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, (const unsigned char*) plain.data(),
                          (int) plain.size()) != 1)
        return {};
    int finalLength = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &finalLength) != 1)
        finalLength = 0;
    // Cuts the spare room off, so that the vector's size is the length of the ciphertext.
    out.resize((size_t) (written + finalLength));
    return out;
}

// Undoes AESEncrypt when given the same key and iv. A null pointer or a key or iv of the wrong
// length gives the empty string before OpenSSL is touched.
juce::String Crypto::AESDecrypt(const uint8_t* data, size_t length, const juce::String& key,
                                const juce::String& iv)
{
    std::vector<unsigned char> keyBytes, ivBytes;
    if (data == nullptr || !asciiBytes(key, kKeyLength, keyBytes) || !asciiBytes(iv, kIvLength, ivBytes))
        return {};

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (ctx == nullptr ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyBytes.data(), ivBytes.data()) != 1)
        return {};

    std::vector<unsigned char> out(length + (size_t) EVP_MAX_BLOCK_LENGTH);
    int written = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &written, data, (int) length) != 1)
        return {};
    // The update holds back the last block until its padding can be checked. Of 48 input bytes it
    // writes 32; if the final call then fails, those 32 are what is returned.
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &finalLength) != 1)
        finalLength = 0;
    const auto* text = (const char*) out.data();
    const int textLength = written + finalLength;
    // A wrong key gives bytes that are no UTF-8: they are read as Windows-1252 instead of misread.
    if (!juce::CharPointer_UTF8::isValidString(text, textLength))
        return juce::String::createStringFromData(text, textLength);
    return juce::String::fromUTF8(text, textLength);
}

juce::String Crypto::Base64Encode(const uint8_t* data, size_t length)
{
    if (data == nullptr || length == 0)
        return {};

    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxDeleter> ctx(EVP_ENCODE_CTX_new());
    if (ctx == nullptr)
        return {};
    EVP_EncodeInit(ctx.get());

    // Four characters per three bytes, a line feed per 48 input bytes, the final block and a terminator.
    std::vector<unsigned char> out((length / 3 + 2) * 4 + length / 48 + 66);
    size_t total = 0;
    size_t offset = 0;
    while (offset < length)
    {
        // EVP_EncodeUpdate takes an int length; feed big inputs in slices.
        const int slice = (int) std::min<size_t>(length - offset, 1 << 20);
        // The context keeps input that does not fill a 48-byte line for the next call. A slice of
        // 1048576 bytes leaves 16 over, so slicing does not disturb the line layout.
        int written = 0;
        if (EVP_EncodeUpdate(ctx.get(), out.data() + total, &written, data + offset, slice) != 1)
            return {};
        total += (size_t) written;
        offset += (size_t) slice;
    }
    // Writes the last, shorter line. For 100 input bytes the update has written two lines of 64
    // characters, and this adds 8 for the remaining 4 bytes, 139 characters in all with the three
    // line feeds.
    int finalLength = 0;
    EVP_EncodeFinal(ctx.get(), out.data() + total, &finalLength);
    total += (size_t) finalLength;
    // The explicit length leaves out the terminator that OpenSSL writes behind the text.
    return juce::String((const char*) out.data(), total);
}

std::vector<uint8_t> Crypto::Base64Decode(const juce::String& text)
{
    const auto input = text.toStdString();
    if (input.empty())
        return {};

    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxDeleter> ctx(EVP_ENCODE_CTX_new());
    if (ctx == nullptr)
        return {};
    EVP_DecodeInit(ctx.get());

    // Four characters give at most three bytes; the rest is slack for a partial group and for
    // OpenSSL's internal buffering.
    std::vector<uint8_t> out(input.size() / 4 * 3 + 3 + 80);
    int written = 0;
    // A negative result means a character outside the Base64 alphabet or misplaced padding, and
    // the whole input is then refused, not just its tail.
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &written, (const unsigned char*) input.data(),
                         (int) input.size()) < 0)
        return {};
    int finalLength = 0;
    if (EVP_DecodeFinal(ctx.get(), out.data() + written, &finalLength) != 1)
        finalLength = 0;
    out.resize((size_t) (written + finalLength));
    return out;
}

juce::String Crypto::MD5(const juce::String& text)
{
    const auto bytes = text.toStdString();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_md5(), nullptr) != 1)
        return {};
    return hexLower(digest, digestLength);
}

// Hashes from wherever the reader stands and leaves it at its end, as nothing here rewinds it. A
// null reader gives the empty string, while a reader without data gives the MD5 of no bytes.
juce::String Crypto::MD5(juce::ReferenceCountedObjectPtr<IFileReader> reader)
{
    if (reader == nullptr)
        return {};
    std::unique_ptr<EVP_MD_CTX, DigestCtxDeleter> ctx(EVP_MD_CTX_new());
    if (ctx == nullptr || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        return {};

    uint8_t buffer[4096];
    for (;;)
    {
        const size_t count = reader->Read(buffer, sizeof(buffer));
        if (count == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer, count) != 1)
            return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &digestLength) != 1)
        return {};
    return hexLower(digest, digestLength);
}

juce::String Crypto::OAuthUrlEncode(const juce::String& text)
{
    static const char* hex = "0123456789ABCDEF";
    const auto bytes = text.toStdString();
    std::string out;
    // The worst case is three characters for every byte, so the string never has to grow.
    out.reserve(bytes.size() * 3);
    // The unsigned type matters: bytes from 0x80 up would be negative as signed char and index
    // outside hex. "é" is the bytes C3 A9 and becomes "%C3%A9"; a space becomes "%20".
    for (const unsigned char c : bytes)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~')
        {
            out += (char) c;
        }
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return juce::String(out);
}

juce::String Crypto::HMACSHA1(const juce::String& key, const juce::String& message)
{
    return hmac("SHA1", key, message);
}

juce::String Crypto::HMACSHA256(const juce::String& key, const juce::String& message)
{
    return hmac("SHA256", key, message);
}

juce::String Crypto::GenerateNOnce()
{
    static const char* alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    unsigned char lengthByte = 0;
    if (RAND_bytes(&lengthByte, 1) != 1)
        return {};
    // The remainder lies in 0 to 15, so the length is 15 to 30 and fits picks. A byte of 200 gives
    // 15 + 8 = 23 characters.
    const int length = 15 + lengthByte % 16;

    unsigned char picks[30];
    if (RAND_bytes(picks, length) != 1)
        return {};
    std::string nonce;
    // The divisor must equal the alphabet's length of 63, or the index could reach its terminator.
    // A pick of 70 gives index 7, the letter "h".
    for (int i = 0; i < length; ++i)
        nonce += alphabet[picks[i] % 63];
    return juce::String(nonce);
}
} // namespace oc
