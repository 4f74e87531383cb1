/*
 * Compares the crypto helpers with the openssl command line tool and with published test vectors.
 * The input goes through a temporary file to the tool, whose output is then brought into the same
 * form as the helper's result: Base64 lines for ciphertext, hex for digests. Behaviour with no
 * counterpart in the tool, such as wrong key lengths, damaged padding and nonces, is checked
 * directly. The tests that call the tool need openssl on the search path.
 */
#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/files/MemoryReader.h>

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using oc::Crypto;
using orvane_test::runProcess;
using orvane_test::TempFolder;

// The 32 characters are used as they are, as the 32 key bytes of AES-256, and the 16 below as the
// IV; neither is decoded from hex.
const juce::String kKey = "90817263549081726354908172635490";
const juce::String kIv = "9081726354918273";

// The tool takes key and IV as hex digits without gaps, which the group size 0 provides.
juce::String hexOf(const juce::String& ascii)
{
    return juce::String::toHexString(ascii.toRawUTF8(), ascii.getNumBytesAsUTF8(), 0);
}

/** Runs the openssl CLI on a file holding the input (its path in place of "IN") and returns its
    standard output. */
juce::String openssl(const juce::StringArray& args, const juce::MemoryBlock& input)
{
    TempFolder folder;
    const auto in = folder.getChild("in");
    {
        // The inner block closes the stream, so the data is on disk before the tool opens the
        // file.
        juce::FileOutputStream out(in); // replaceWithData would delete the file for an empty input
        out.write(input.getData(), input.getSize());
    }
    juce::StringArray command{"openssl"};
    for (const auto& arg : args)
        command.add(arg == "IN" ? in.getFullPathName() : arg);
    juce::String output;
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // string, so a failure is recorded and the output returned anyway.
    EXPECT_EQ(runProcess(command, &output, 20000), 0) << command.joinIntoString(" ");
    return output;
}

juce::MemoryBlock utf8(const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

TEST(Crypto, AESMatchesOpenSslCliAndRoundTrips)
{
    // Covers no input, exactly one cipher block, multi-byte characters and several blocks with a
    // partial one at the end.
    const juce::String texts[] = {
        "", "0123456789abcdef",
        // A plain char literal would be read as ASCII, not as the UTF-8 bytes meant here.
        juce::String::fromUTF8("aid=1&avr=2.0&lang=de&tx=K\xc3\xb6ln S\xc3\xbc"
                               "d"),
        juce::String::repeatedString("x", 100)};
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text);
        const auto cipher = Crypto::AESEncrypt(text, kKey, kIv);
        const auto expected =
            openssl({"enc", "-aes-256-cbc", "-K", hexOf(kKey), "-iv", hexOf(kIv), "-base64", "-in", "IN"},
                    utf8(text));
        // The CLI writes the same line layout as Base64Encode.
        EXPECT_EQ(Crypto::Base64Encode(cipher.data(), cipher.size()), expected);
        // Padding adds at least one byte, so a full block grows by another: 0 bytes give 16, 16
        // give 32 and 100 give 112. The length counts UTF-8 bytes, not characters.
        EXPECT_EQ(cipher.size(), (text.getNumBytesAsUTF8() / 16 + 1) * 16);
        EXPECT_EQ(Crypto::AESDecrypt(cipher.data(), cipher.size(), kKey, kIv), text);
    }
}

TEST(Crypto, AESRejectsKeysOfTheWrongLength)
{
    // Even an empty text encrypts to 16 bytes, so an empty result can only mean failure.
    EXPECT_TRUE(Crypto::AESEncrypt("abc", "short", kIv).empty());
    EXPECT_TRUE(Crypto::AESEncrypt("abc", kKey, "short").empty());
}

TEST(Crypto, AESDecryptWithBadPaddingKeepsWhatWasDecrypted)
{
    auto cipher = Crypto::AESEncrypt("0123456789abcdef0123456789abcdef", kKey, kIv);
    ASSERT_EQ(cipher.size(), 48u);
    cipher.resize(32); // the padding block is gone: the last block's "padding" does not check out
    const auto plain = Crypto::AESDecrypt(cipher.data(), cipher.size(), kKey, kIv);
    EXPECT_TRUE(juce::String("0123456789abcdef0123456789abcdef").startsWith(plain));
    // Decryption holds the last block back until its padding has been checked. With 32 bytes left
    // and that check failing, only the first 16 come out.
    EXPECT_EQ(plain, "0123456789abcdef");
}

TEST(Crypto, Base64LineLayout)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Crypto::Base64Encode(abc, 3), "YWJj\n");
    EXPECT_EQ(Crypto::Base64Encode(abc, 0), "");

    // A line holds 48 input bytes as 64 characters plus the line feed, 65 in all. The 49th byte
    // opens a second line of four characters and a line feed.
    std::vector<uint8_t> bytes(49, 0x41);
    const auto first = Crypto::Base64Encode(bytes.data(), 48);
    EXPECT_EQ(first.length(), 65);
    EXPECT_TRUE(first.endsWithChar('\n'));
    const auto second = Crypto::Base64Encode(bytes.data(), 49);
    EXPECT_EQ(second.length(), 65 + 5);
    EXPECT_EQ(second.fromFirstOccurrenceOf("\n", false, false), "QQ==\n");

    // 100000 bytes are 2083 full lines and 16 bytes over, so full lines and a short last one are
    // both compared.
    std::vector<uint8_t> large(100000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = (uint8_t) (i * 7);
    EXPECT_EQ(Crypto::Base64Encode(large.data(), large.size()),
              openssl({"base64", "-in", "IN"}, juce::MemoryBlock(large.data(), large.size())));
}

TEST(Crypto, Base64DecodeIgnoresLineBreaks)
{
    for (const auto* text : {"YWJj", "YWJj\n"})
    {
        const auto bytes = Crypto::Base64Decode(text);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    }
    // 200 bytes encode to five lines, so line feeds inside the text have to be skipped as well,
    // not just one at the end.
    std::vector<uint8_t> data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (uint8_t) i;
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(data.data(), data.size())), data);
}

TEST(Crypto, MD5OfTheRfc1321Suite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : suite)
        EXPECT_EQ(Crypto::MD5(juce::String(text)), digest) << text;
}

TEST(Crypto, MD5OfAReaderReadsToTheEnd)
{
    std::vector<juce::uint8> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (juce::uint8)(i * 13);
    const juce::MemoryBlock data(bytes.data(), bytes.size());
    auto reader = juce::ReferenceCountedObjectPtr<oc::IFileReader>(new oc::MemoryReader(bytes));
    // With -r the digest comes first, followed by a space and the file name, so everything from
    // the space on is cut off.
    const auto expected =
        openssl({"dgst", "-md5", "-r", "IN"}, data).upToFirstOccurrenceOf(" ", false, false);
    EXPECT_EQ(Crypto::MD5(reader), expected);
}

TEST(Crypto, HmacMatchesOpenSslCli)
{
    const juce::String key = "sécret key";
    const juce::String message = "GET&http%3A%2F%2Fexample&a%3D1";
    for (const bool sha256 : {false, true})
    {
        SCOPED_TRACE(sha256 ? "sha256" : "sha1");
        const auto hex = openssl({"dgst", sha256 ? "-sha256" : "-sha1", "-mac", "HMAC", "-macopt",
                                  "key:" + key, "-r", "IN"},
                                 utf8(message))
                             .upToFirstOccurrenceOf(" ", false, false);
        const auto actual = sha256 ? Crypto::HMACSHA256(key, message) : Crypto::HMACSHA1(key, message);
        EXPECT_TRUE(actual.endsWithChar('\n'));
        // The helper returns Base64 with a line feed and the tool prints hex, so the bytes are
        // decoded and written as hex for the comparison.
        const auto bytes = Crypto::Base64Decode(actual);
        EXPECT_EQ(juce::String::toHexString(bytes.data(), (int) bytes.size(), 0), hex);
    }
    // RFC 4231 test case 2 and RFC 2202 test case 2.
    EXPECT_EQ(Crypto::HMACSHA256("Jefe", "what do ya want for nothing?"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=\n");
    EXPECT_EQ(Crypto::HMACSHA1("Jefe", "what do ya want for nothing?"), "7/zfauXrL6LSdBbV8YTfnCWafHk=\n");
}

TEST(Crypto, OAuthUrlEncodeIsRfc3986)
{
    // A space becomes %20 and not a plus sign, and the two UTF-8 bytes of one accented letter are
    // escaped separately, in upper-case hex.
    EXPECT_EQ(Crypto::OAuthUrlEncode(juce::String::fromUTF8("a b&\xc3\xa9")), "a%20b%26%C3%A9");
    EXPECT_EQ(Crypto::OAuthUrlEncode("AZaz09-_.~"), "AZaz09-_.~");
    EXPECT_EQ(Crypto::OAuthUrlEncode("+/=*"), "%2B%2F%3D%2A");
    EXPECT_EQ(Crypto::OAuthUrlEncode(""), "");
}

TEST(Crypto, NoncesHaveTheirLengthAndAlphabet)
{
    // From 15 to 30 there are 16 possible lengths. Seeing more than 10 of them in 500 draws shows
    // that the length varies too, not just the characters.
    std::set<int> lengths;
    std::set<juce::String> seen;
    for (int i = 0; i < 500; ++i)
    {
        const auto nonce = Crypto::GenerateNOnce();
        ASSERT_GE(nonce.length(), 15);
        ASSERT_LE(nonce.length(), 30);
        ASSERT_TRUE(nonce.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"));
        lengths.insert(nonce.length());
        seen.insert(nonce);
    }
    EXPECT_GT(lengths.size(), 10u);
    EXPECT_EQ(seen.size(), 500u);
}
} // namespace
