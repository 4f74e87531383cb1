/*
 * Probes URLs on a local fixture server and checks how the reply is sorted: audio, a playlist
 * document, or neither. probeConfig() builds the routes, a Probe runs one blocking request in its
 * constructor, and the tests then read the verdict, the headers and the log off the finished
 * analyzer. The server must therefore be up before a Probe is made. A body of 16384 bytes is the
 * longest that still counts as a document.
 */
#include "TraceCapture.h"
#include <common/IcyTestServer.h>
#include <common/TempFolder.h>
#include <oc_basics/formats/FeedFormat.h>
#include <oc_core/radiosources/OCHttpAnalyzer.h>

#include <gtest/gtest.h>

namespace
{
juce::var probeConfig()
{
    // Comes to 300 characters: 68 up to and including "Title1=", 220 of padding, and 12 for the
    // last entry with its two line breaks. TellsAudioFromPlaylists checks that length, so the two
    // must change together.
    const juce::String pls = "[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:9/stream\nTitle1=" +
                             juce::String::repeatedString("x", 220) + "\nLength1=-1\n";
    auto* routes = new juce::DynamicObject();
    auto doc = [](const juce::String& body, const juce::String& type)
    {
        auto* r = new juce::DynamicObject();
        r->setProperty("body", body);
        // Without a type the route gets an empty header list in place of content_type, so the
        // probe has no type to go by.
        if (type.isNotEmpty())
            r->setProperty("content_type", type);
        else
            r->setProperty("headers", juce::Array<juce::var>());
        return juce::var(r);
    };
    routes->setProperty("/list.pls", doc(pls, "audio/x-scpls"));
    // 10 x 2000 = 20000 bytes, 3616 more than the probe accepts as a document.
    const auto big = juce::String::repeatedString("0123456789", 2000);
    routes->setProperty("/octet", doc(big, "application/octet-stream"));
    routes->setProperty("/untyped", doc(big, ""));
    routes->setProperty("/html", doc(big, "text/html"));
    routes->setProperty("/ogg", doc(big, "application/ogg"));
    routes->setProperty("/short", doc(juce::String::repeatedString("y", 16384), "text/plain"));
    auto missing = doc("not here", "text/html");
    missing.getDynamicObject()->setProperty("status", "HTTP/1.0 404 Not Found");
    routes->setProperty("/missing", missing);
    auto stream = juce::JSON::parse(R"({"metaint": 8000, "audio": {"pattern": "counter", "length": 3000000},
        "rate": 200000, "extra_headers": [["icy-url", "http://station.invalid"], ["icy-genre", "Jazz"]]})");
    // The spaces around 128 are deliberate: createStream() must still report a bitrate of 128.
    stream.getDynamicObject()->setProperty(
        "headers",
        juce::JSON::parse(
            R"([["Content-Type", "audio/mpeg"], ["icy-name", "Probe FM"], ["icy-br", " 128 "], ["icy-metaint", "8000"]])"));
    routes->setProperty("/stream/", stream);
    routes->setProperty("/;", stream);
    for (const auto& [path, bitrate] : {std::pair{"/negative", "-64"}, std::pair{"/huge", "99999999999"}})
    {
        // Goes through text to get a separate object. Copying a juce::var shares the DynamicObject
        // behind it, so setting the headers on a plain copy would also change /stream/ and /;.
        auto odd = juce::JSON::parse(juce::JSON::toString(stream));
        // The raw string stops inside the open quote of the value; for "-64" the joined text ends
        // in ["icy-br", "-64"]].
        odd.getDynamicObject()->setProperty(
            "headers", juce::JSON::parse(R"([["Content-Type", "audio/mpeg"], ["icy-br", ")" +
                                         juce::String(bitrate) + "\"]]"));
        routes->setProperty(path, odd);
    }
    auto* c = new juce::DynamicObject();
    c->setProperty("routes", juce::var(routes));
    return juce::var(c);
}

struct Probe
{
    std::unique_ptr<oc::OCHttpAnalyzer> analyzer = std::make_unique<oc::OCHttpAnalyzer>();
    Probe(const orvane_test::IcyTestServer& server, const juce::String& path)
    {
        analyzer->SetUrl(server.url(path));
        analyzer->Perform();
    }
    oc::OCHttpAnalyzer* operator->() { return analyzer.get(); }
};
} // namespace

TEST(OCHttpAnalyzer, TellsAudioFromPlaylists)
{
    orvane_test::IcyTestServer server(probeConfig());
    ASSERT_TRUE(server.isRunning());
    orvane_test::TraceCapture trace;

    struct Case
    {
        const char* path;
        bool audio, playlist;
        const char* contentType;
    };
    const Case cases[] = {
        {"/stream/", true, false, "audio/mpeg"},
        {"/list.pls", false, true, "audio/x-scpls"},
        {"/short", false, true, "text/plain"}, // exactly 16384 bytes is still a document
        {"/octet", true, false, "audio/mpeg"}, // too long and untyped: taken for MP3
        {"/untyped", true, false, "audio/mpeg"},
        {"/html", false, false, "text/html"},      // too long, but typed: neither
        {"/ogg", false, false, "application/ogg"}, // Ogg cannot be recorded
        {"/missing", false, false, "text/html"},   // an error page is no playlist
    };
    for (const auto& c : cases)
    {
        Probe p(server, c.path);
        // Holds for the 404 route as well: connected means that a reply came, not that it can be
        // used.
        EXPECT_TRUE(p->WasConnected()) << c.path;
        EXPECT_EQ(p->IsAudio(), c.audio) << c.path;
        EXPECT_EQ(p->IsPlaylist(), c.playlist) << c.path;
        EXPECT_EQ(p->ContentType(), c.contentType) << c.path;
    }

    Probe list(server, "/list.pls");
    EXPECT_TRUE(
        list->Response().startsWith("[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:9/stream"));
    EXPECT_EQ(list->Response().length(), 300);

    const auto log = trace.text();
    EXPECT_TRUE(log.contains("Unsupported content type application/ogg for stream " + server.url("/ogg")));
    EXPECT_TRUE(log.contains("Read more than 16384 bytes from stream with content type 'text/html'"));
    EXPECT_TRUE(log.contains("No specific content type received, assuming an audio/mpeg stream."));
}

TEST(OCHttpAnalyzer, AudioStopsAtTheFirstBytes)
{
    orvane_test::IcyTestServer server(probeConfig());
    // The stream is paced to 15 s; the probe must not wait for it.
    const auto start = juce::Time::getMillisecondCounter();
    // 3000000 bytes at 200000 per second give the 15 s. The constructor returns when the probe is
    // over, so the time measured below covers the whole request.
    Probe p(server, "/stream/");
    EXPECT_TRUE(p->IsAudio());
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 5000u);
    EXPECT_NE(p->Result(), 0); // aborted on purpose
}

TEST(OCHttpAnalyzer, CreateStreamFromIcyHeaders)
{
    orvane_test::IcyTestServer server(probeConfig());
    Probe slash(server, "/stream/");
    const auto s = slash->createStream();
    // The trailing slash is dropped from the stream's address, while the "/;" form further down
    // must be kept as it is.
    EXPECT_EQ(s.Url(), server.url("/stream"));
    EXPECT_EQ(s.IcyName(), "Probe FM");
    EXPECT_EQ(s.IcyUrl(), "http://station.invalid");
    EXPECT_EQ(s.IcyGenre(), "Jazz");
    EXPECT_EQ(s.Bitrate(), 128);
    EXPECT_EQ(s.Format(), oc::FeedFormat::eMP3);

    Probe v1(server, "/;");
    EXPECT_EQ(v1->createStream().Url(), server.url("/;"));

    for (const char* path : {"/negative", "/huge"})
    {
        Probe odd(server, path);
        // -64 is below the valid range and 99999999999 does not fit in 32 bits; both must read as
        // unknown, not as a negative or wrapped number.
        EXPECT_EQ(odd->createStream().Bitrate(), 0) << path;
    }
}
