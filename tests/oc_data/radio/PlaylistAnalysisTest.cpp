#include <common/IcyTestServer.h>
#include <common/TempFolder.h>
#include <gtest/gtest.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/radio/RadioPlaylist.h>

#include <optional>

using oc::RadioPlaylist;

namespace
{
struct PlaylistCase
{
    const char* path;
    const char* contentType;
    const char* body;
    juce::StringArray expected;
};

const PlaylistCase corpus[] = {
    {"/radio.m3u",
     "audio/x-mpegurl",
     "#EXTM3U\r\n#EXTINF:-1,Jazz FM\r\nhttp://http://127.0.0.1/jazz\r\n  http://127.0.0.1/jazz  \r\n"
     "https://127.0.0.1/secure\r\nmms://127.0.0.1/old\r\n",
     {"http://127.0.0.1/jazz"}},
    {"/radio.pls",
     "audio/x-scpls",
     "[playlist]\nNumberOfEntries=4\nFile1=http://127.0.0.1/a\nTitle1=A\nLength1=-1\nFile2=HTTP://127.0.0.1/"
     "A\n"
     "File3=https://127.0.0.1/b\nFile4=file:///etc/passwd\nFile5=/etc/passwd\nVersion=2\n",
     {"http://127.0.0.1/a", "https://127.0.0.1/b"}},
    {"/radio.asx",
     "video/x-ms-asf",
     "<ASX version=\"3.0\">\n <Title>x</Title>\n <Entry><Ref href=\"http://127.0.0.1/a?x=1&y=2\"/></Entry>\n"
     " <entry><ref href=\"http://127.0.0.1/b?x=1&amp;y=2\"/><ref href=\"http://127.0.0.1/second\"/></entry>\n"
     " <repeat><entry><ref href=\"http://127.0.0.1/repeat\"/></entry></repeat>\n"
     " <entry><ref href=\"file:///etc/passwd\"/></entry>\n</ASX>\n",
     {"http://127.0.0.1/repeat", "http://127.0.0.1/a?x=1&y=2", "http://127.0.0.1/b?x=1&y=2"}},
    {"/radio.ram",
     "audio/x-pn-realaudio",
     "rtsp://127.0.0.1/a\nmms://127.0.0.1/b\nhttps://127.0.0.1/c\nhttp://127.0.0.1/d\n",
     {"http://127.0.0.1/d"}},
    {"/page", "text/html", "<html><body>http://127.0.0.1/x</body></html>", {}},
};

/** Sends error lines to a file in a temp folder and switches the log off again however the test ends,
    so that no later test writes into a folder that is gone. */
struct ScopedErrorLog
{
    explicit ScopedErrorLog(const juce::File& file)
    {
        tracer.SetTraceFile(file);
        tracer.SetTraceLevel(oc::CTracer::ERROR);
    }
    ~ScopedErrorLog()
    {
        tracer.SetTraceLevel(oc::CTracer::NONE);
        tracer.SetTraceFile(juce::File());
    }
    oc::CTracer& tracer = oc::CTracer::Instance();
};
} // namespace

TEST(PlaylistAnalysis, CorpusServedWithItsContentTypes)
{
    juce::DynamicObject::Ptr routes = new juce::DynamicObject();
    for (const auto& c : corpus)
    {
        juce::DynamicObject::Ptr route = new juce::DynamicObject();
        route->setProperty("status", "HTTP/1.0 200 OK");
        route->setProperty("body", c.body);
        route->setProperty("content_type", c.contentType);
        routes->setProperty(c.path, juce::var(route.get()));
    }
    juce::DynamicObject::Ptr config = new juce::DynamicObject();
    config->setProperty("routes", juce::var(routes.get()));
    orvane_test::IcyTestServer server(juce::var(config.get()));
    ASSERT_TRUE(server.isRunning());

    orvane_test::TempFolder folder;
    const auto log = folder.getChild("trace.log");
    std::optional<ScopedErrorLog> errorLog(std::in_place, log);

    oc::OCHttp::Init();
    for (const auto& c : corpus)
    {
        SCOPED_TRACE(c.path);
        oc::OCHttpRequest request(RadioPlaylist::maxPlaylistBytes);
        request.SetUrl(server.url(c.path));
        request.Perform();
        ASSERT_TRUE(request.Success());
        EXPECT_EQ(request.ContentType(), c.contentType);
        EXPECT_EQ(RadioPlaylist::AnalyzePlaylistStream(server.url(c.path), request.ContentType(),
                                                       request.Response()),
                  c.expected);
    }
    errorLog.reset();
    const auto logText = log.loadFileAsString();
    EXPECT_TRUE(logText.contains("Unknown content type text/html for stream " + server.url("/page")))
        << logText;
}

TEST(PlaylistAnalysis, LoggedStreamUrlsLoseCredentialsAndQuery)
{
    orvane_test::TempFolder folder;
    const auto log = folder.getChild("trace.log");
    {
        ScopedErrorLog errorLog(log);
        EXPECT_TRUE(RadioPlaylist::AnalyzePlaylistStream("http://user:secret@127.0.0.1:8000/live?token=abc#x",
                                                         "text/html", "<html></html>")
                        .isEmpty());
    }
    const auto logText = log.loadFileAsString();
    EXPECT_TRUE(logText.contains("Unknown content type text/html for stream http://127.0.0.1:8000/live"))
        << logText;
    for (const char* secret : {"user", "secret", "token", "abc"})
        EXPECT_FALSE(logText.contains(secret)) << secret;
}

TEST(PlaylistAnalysis, FormatIsChosenFromUrlTypeAndContent)
{
    // "[playlist]" counts as M3U and PLS alike; a PLS served as text/plain is still recognised by it.
    EXPECT_EQ(RadioPlaylist::AnalyzePlaylistStream("http://x/listen", "text/plain",
                                                   "[Playlist]\nFile1=http://127.0.0.1/pls\n"),
              juce::StringArray{"http://127.0.0.1/pls"});
    // An ".asx" URL makes the body ASX even with a useless type; a body not starting with <asx gives nothing.
    EXPECT_EQ(RadioPlaylist::AnalyzePlaylistStream(
                  "http://x/a.asx", "application/octet-stream",
                  "  <asx><entry><ref HREF=\"http://127.0.0.1/1\"/></entry></asx>"),
              juce::StringArray{"http://127.0.0.1/1"});
    EXPECT_TRUE(RadioPlaylist::AnalyzePlaylistStream("http://x/a.asx", "", "<?xml?><asx/>").isEmpty());
    EXPECT_TRUE(RadioPlaylist::AnalyzePlaylistStream("http://x/a.asx", "", "<asx><entry>").isEmpty());
}

TEST(PlaylistAnalysis, OnlyTheFirstPartOfAHugeBodyIsRead)
{
    juce::String body = "[playlist]\nFile1=http://127.0.0.1/first\n";
    body << juce::String::repeatedString("#", RadioPlaylist::maxPlaylistBytes)
         << "\nFile2=http://127.0.0.1/late\n";
    EXPECT_EQ(RadioPlaylist::AnalyzePlaylistStream("http://x/a.pls", "audio/x-scpls", body),
              juce::StringArray{"http://127.0.0.1/first"});
}
