/*
 * Pins down how media types, URLs and the start of the content are sorted into audio feeds and
 * playlists. Feed types are matched as exact strings. The playlist checks look at three sources
 * and do not exclude each other, so one input can count as several formats, while the lookup by
 * media type alone gives a single answer. Further checks cover the mapping to names and file
 * extensions, with its fallback for unknown values.
 */
#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/formats/PlaylistFormat.h>

#include <gtest/gtest.h>

namespace
{
using oc::FeedFormat;
using oc::PlaylistFormat;

TEST(FeedFormat, ClassifiesMediaTypesExactly)
{
    // The audio flag stands apart from the expected type because the two answers differ for Ogg:
    // the type is recognised, yet IsAudio is false.
    struct Case
    {
        const char* type;
        FeedFormat::FeedFormatType expected;
        bool audio;
    };
    // Capitals or a parameter make a type unknown, as with Audio/MPEG and audio/mpeg; charset=x. A
    // caller has to lower-case the type and cut its parameters off beforehand.
    const Case cases[] = {
        {"audio/mpeg", FeedFormat::eMP3, true},
        {"audio/x-mpegaudio", FeedFormat::eMP3, true},
        {"audio/aacp", FeedFormat::eAAC, true},
        {"audio/aac", FeedFormat::eAAC, true},
        {"application/ogg", FeedFormat::eOgg, false},
        {"audio/ogg", FeedFormat::eOgg, false},
        {"Audio/MPEG", FeedFormat::eUnknown, false},
        {"audio/mpeg; charset=x", FeedFormat::eUnknown, false},
        {"", FeedFormat::eUnknown, false},
        {"text/html", FeedFormat::eUnknown, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(FeedFormat::GetType(c.type), c.expected);
        EXPECT_EQ(FeedFormat::IsAudio(c.type), c.audio);
    }
}

TEST(FeedFormat, ExtensionsAndNames)
{
    // Extensions carry their leading dot, so they can be appended to a bare name as they are.
    EXPECT_EQ(FeedFormat::GetFileExtension(FeedFormat::eMP3), ".mp3");
    EXPECT_EQ(FeedFormat::GetFileExtension(FeedFormat::eAAC), ".aac");
    EXPECT_EQ(FeedFormat::GetFileExtension(FeedFormat::eOgg), ".ogg");
    EXPECT_EQ(FeedFormat::GetFileExtension(FeedFormat::eUnknown), ".unknown");
    // A number outside the named formats takes the same fallback as eUnknown.
    EXPECT_EQ(FeedFormat::GetFileExtension((FeedFormat::FeedFormatType) 42), ".unknown");
    EXPECT_EQ(FeedFormat::GetName(FeedFormat::eMP3), "MP3");
    EXPECT_EQ(FeedFormat::GetName(FeedFormat::eAAC), "AAC");
    EXPECT_EQ(FeedFormat::GetName(FeedFormat::eOgg), "Ogg");
    // The fallbacks differ: an unknown format has an extension but an empty name.
    EXPECT_EQ(FeedFormat::GetName(FeedFormat::eUnknown), "");
}

TEST(PlaylistFormat, RecognisesByTypeContentAndUrl)
{
    // Four separate flags instead of one expected format, since a single input may satisfy more
    // than one check.
    struct Case
    {
        const char* url;
        const char* type;
        const char* content;
        bool m3u, pls, asf, ram;
    };
    // Case is ignored in the URL's extension and in the content, as LIST.PLS and both spellings of
    // the asx tag show, but not in the media type: AUDIO/X-SCPLS matches nothing. Content starting
    // with [Playlist] or #EXTM3U satisfies the M3U and the PLS check alike. A type such as
    // text/html does not overrule a playlist extension, and the realaudio row is RAM by its type
    // and ASF by its content.
    const Case cases[] = {
        {"http://h/x", "audio/x-mpegurl", "", true, false, false, false},
        {"http://h/x", "audio/x-scpls", "", false, true, false, false},
        {"http://h/LIST.PLS", "text/html", "", false, true, false, false},
        {"http://h/x.m3u", "", "", true, false, false, false},
        {"http://h/x", "", "[Playlist]\nFile1=http://a", true, true, false, false},
        {"http://h/x", "", "#EXTM3U\n", true, true, false, false},
        {"http://h/x", "", "<ASX version=\"3.0\">", false, false, true, false},
        {"http://h/x.asx", "", "", false, false, true, false},
        {"http://h/x", "video/x-ms-asf", "", false, false, true, false},
        {"http://h/x.RAM", "", "", false, false, false, true},
        {"http://h/x", "audio/x-pn-realaudio", "<asx", false, false, true, true},
        {"http://h/stream", "audio/mpeg", "ID3", false, false, false, false},
        {"http://h/x", "AUDIO/X-SCPLS", "", false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.url) + " " + c.type + " " + c.content);
        EXPECT_EQ(PlaylistFormat::IsM3u(c.url, c.type, c.content), c.m3u);
        EXPECT_EQ(PlaylistFormat::IsPls(c.url, c.type, c.content), c.pls);
        EXPECT_EQ(PlaylistFormat::IsAsf(c.url, c.type, c.content), c.asf);
        EXPECT_EQ(PlaylistFormat::IsRamPls(c.url, c.type, c.content), c.ram);
        // The expected value is built from the row's four flags, so IsPlaylist has to agree with
        // the single checks in each row.
        EXPECT_EQ(PlaylistFormat::IsPlaylist(c.url, c.type, c.content), c.m3u || c.pls || c.asf || c.ram);
    }
}

TEST(PlaylistFormat, TypeFromMediaTypeAndExtensions)
{
    EXPECT_EQ(PlaylistFormat::GetType("audio/mpegurl"), PlaylistFormat::eM3U);
    EXPECT_EQ(PlaylistFormat::GetType("audio/x-scpls"), PlaylistFormat::ePLS);
    EXPECT_EQ(PlaylistFormat::GetType("video/x-ms-asx"), PlaylistFormat::eASF);
    EXPECT_EQ(PlaylistFormat::GetType("audio/x-pn-realaudio"), PlaylistFormat::eRAM);
    // A type that belongs to no playlist gives eNone, which has an extension of its own below.
    EXPECT_EQ(PlaylistFormat::GetType("text/html"), PlaylistFormat::eNone);
    EXPECT_EQ(PlaylistFormat::GetFileExtension(PlaylistFormat::eM3U), ".m3u");
    EXPECT_EQ(PlaylistFormat::GetFileExtension(PlaylistFormat::ePLS), ".pls");
    EXPECT_EQ(PlaylistFormat::GetFileExtension(PlaylistFormat::eASF), ".axd");
    EXPECT_EQ(PlaylistFormat::GetFileExtension(PlaylistFormat::eRAM), ".ram");
    EXPECT_EQ(PlaylistFormat::GetFileExtension(PlaylistFormat::eNone), ".unknown");
}
} // namespace
