/*
 * Checks how the stream reader separates audio from the metadata blocks woven into it, reads the
 * station headers and ends a transfer. The first tests push bytes straight into the parser with
 * feed(), which makes every cut between two network reads repeatable; the later ones run Perform()
 * against a fixture server on this machine. In both, RecordingShoutcast notes what the hooks
 * receive, and audioOffset ties a block to the number of audio bytes seen before it. Interval
 * headers have to be given before the first feed(), since the body is split by them.
 */
#include "RecordingShoutcast.h"

#include "TraceCapture.h"
#include <common/IcyTestServer.h>
#include <common/TempFolder.h>
#include <oc_basics/settings/Options.h>

#include <gtest/gtest.h>

#include <random>

using orvane_test::makeAudio;
using orvane_test::makeIcyBody;
using orvane_test::RecordingShoutcast;

namespace
{
std::vector<juce::uint8> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

/** Feeds the body cut at the given points and returns the reader. */
std::unique_ptr<RecordingShoutcast> feedSplit(const std::vector<juce::uint8>& body,
                                              const std::vector<size_t>& cuts, const juce::String& metaint)
{
    // On the heap because the reader has atomic members, so it can be neither copied nor moved out
    // of this function.
    auto r = std::make_unique<RecordingShoutcast>();
    r->ResonseHeader("icy-metaint", metaint);
    size_t from = 0;
    auto points = cuts;
    // The end of the body is the last cut, so an empty list of cuts feeds everything in one call.
    points.push_back(body.size());
    for (auto to : points)
    {
        // The parser must answer with exactly the count it was given; any other number means
        // abort. Two equal cuts make a piece of zero bytes, which has to be accepted too.
        EXPECT_EQ(r->feed(body.data() + from, to - from), to - from);
        from = to;
    }
    return r;
}
} // namespace

TEST(OCHttpShoutcast, MetadataBlockBetweenTwoAudioIntervalsWhateverTheSplit)
{
    const auto audio = bytesOf("ABCDEFGHabcdefgh");
    auto body = makeIcyBody(audio, 8, {"StreamTitle='X';"});
    body.pop_back(); // the stream ends right after the second interval, before its length byte
    ASSERT_EQ(body.size(), 8u + 1 + 16 + 8); // a length byte of 1: one 16-byte unit
    // Every way of cutting the body into up to three pieces.
    for (size_t a = 0; a <= body.size(); ++a)
        for (size_t b = a; b <= body.size(); ++b)
        {
            // a and b each run from 0 to 33 with a <= b, which makes 595 splits. They include
            // empty pieces and cuts just before and just after the length byte.
            auto r = feedSplit(body, {a, b}, "8");
            ASSERT_EQ(r->audio, audio) << a << "," << b;
            ASSERT_EQ(r->blocks.size(), 1u) << a << "," << b;
            EXPECT_EQ(r->blocks[0].audioOffset, 8u);
            EXPECT_EQ(r->blocks[0].artist, "");
            EXPECT_EQ(r->blocks[0].title, "X");
            EXPECT_EQ(r->connected, 1);
        }
}

TEST(OCHttpShoutcast, RandomChunkingsGiveTheSameAudioAndMetadata)
{
    // 50000 bytes hold 64 full intervals of 777, so the 60 entries below all find a place. The
    // last 4 blocks are empty and 272 bytes of audio follow them.
    const auto audio = makeAudio(50000, 7);
    std::vector<std::string> metas;
    for (int i = 0; i < 60; ++i)
        metas.push_back(i % 3 == 0 ? ""
                                   : "StreamTitle='Artist " + std::to_string(i) + " - Song';StreamUrl='u" +
                                         std::to_string(i) + "';");
    metas[5] = std::string(255 * 16, 'x'); // the longest block a length byte can announce
    metas[7] = "StreamTitle='Caf\xe9';";   // Latin-1: read as such
    const size_t metaint = 777;
    const auto body = makeIcyBody(audio, metaint, metas);

    // What must come out, whatever the chunking: every non-empty block, after its interval.
    std::vector<std::pair<juce::String, size_t>> expected;
    // Block i is due after (i + 1) * 777 audio bytes: entry 0 is empty, so the first one expected
    // is entry 1 at 1554. Of the 60 entries, 20 are empty, which leaves the 40 checked below. The
    // two replaced ones, 5 and 7, were not empty before either, so they don't alter that count.
    for (size_t i = 0; i < metas.size() && (i + 1) * metaint <= audio.size(); ++i)
        if (!metas[i].empty())
            expected.emplace_back(i == 7 ? juce::String::fromUTF8("StreamTitle='Caf\xc3\xa9';")
                                         : juce::String(metas[i]),
                                  (i + 1) * metaint);
    ASSERT_EQ(expected.size(), 40u);

    // A new seed each run covers more splits over time; it is printed so that a failure can be replayed.
    const auto seed = (juce::int64) std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    juce::Random random(seed);
    for (int round = 0; round < 40; ++round)
    {
        // Chunks of 1 to 3 bytes cut at every position class; larger ones cross whole intervals.
        std::vector<size_t> cuts;
        // Round 0 feeds single bytes, as nextInt(1) is always 0. The upper limits of 1600 and 9000
        // let one piece span more than 2 and more than 11 intervals of audio.
        const int maxChunk =
            round == 0 ? 1 : (round < 10 ? 3 : (round < 20 ? 200 : (round < 30 ? 1600 : 9000)));
        for (size_t pos = (size_t) random.nextInt(maxChunk); pos < body.size();
             pos += 1 + (size_t) random.nextInt(maxChunk))
            cuts.push_back(pos);
        auto r = feedSplit(body, cuts, juce::String((int) metaint));
        ASSERT_EQ(r->audio, audio) << "round " << round;
        ASSERT_EQ(r->blocks.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Compares the whole metadata text, so that a block put together from several pieces
            // may neither lose bytes nor keep its zero padding.
            ASSERT_EQ(r->blocks[i].metadata, expected[i].first) << "round " << round << ", block " << i;
            ASSERT_EQ(r->blocks[i].audioOffset, expected[i].second) << "round " << round << ", block " << i;
        }
    }
}

TEST(OCHttpShoutcast, ZeroLengthBlocksCallNoHookAndLatin1TitlesAreRead)
{
    // 32 bytes at an interval of 8 give four blocks. The first is empty, so the first one recorded
    // sits at offset 16, not 8.
    const auto audio = makeAudio(32, 1);
    // Block 0 empty, block 1 Latin-1 (not UTF-8), block 2 Windows-1252 quotes, block 3 plain.
    const auto body = makeIcyBody(audio, 8,
                                  {"", "StreamTitle='Die \xc4rzte - M\xe4nner';", "StreamTitle='A - \x93Q\x94';",
                                   "StreamTitle='X - Y';"});
    auto r = feedSplit(body, {}, "8");
    EXPECT_EQ(r->audio, audio);
    ASSERT_EQ(r->blocks.size(), 3u);
    EXPECT_EQ(r->blocks[0].audioOffset, 16u);
    EXPECT_EQ(r->blocks[0].artist, juce::String::fromUTF8("Die \xc3\x84rzte"));
    EXPECT_EQ(r->blocks[0].title, juce::String::fromUTF8("M\xc3\xa4nner"));
    // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control characters in strict
    // Latin-1, so this tells the two readings apart.
    EXPECT_EQ(r->blocks[1].title, juce::String::fromUTF8("\xe2\x80\x9cQ\xe2\x80\x9d"));
    EXPECT_EQ(r->blocks[2].audioOffset, 32u);
    EXPECT_EQ(r->Metadata(), "StreamTitle='X - Y';");

    // UTF-8 text survives as text.
    auto u = feedSplit(makeIcyBody(audio, 8, {"StreamTitle='Motörhead - Ace';"}), {}, "8");
    // The list names one title for four intervals. makeIcyBody() fills the other three with zero
    // length bytes, and these must not reach the hook.
    ASSERT_EQ(u->blocks.size(), 1u);
    EXPECT_EQ(u->blocks[0].artist, juce::String::fromUTF8("Motörhead"));
}

TEST(OCHttpShoutcast, MetadataIntervalFromTheHeaders)
{
    struct Case
    {
        const char* name;
        const char* value;
        juce::int64 expected;
    };
    const Case cases[] = {
        {"icy-metaint", "16000", 16000},
        {"icy metaint", "16000", 16000},
        {"icy-metaint", " 8192 ", 8192},
        {"icy-metaint", "2147483647", 2147483647},
        // Outside 1 .. 2^31 - 1 or not a number: read as pure audio.
        {"icy-metaint", "0", 0},
        {"icy-metaint", "-8", 0},
        {"icy-metaint", "2147483648", 0},
        {"icy-metaint", "99999999999999999999", 0},
        {"icy-metaint", "12abc", 0},
        {"icy-metaint", "", 0},
    };
    for (const auto& c : cases)
    {
        // A new reader for each case, so that no header is left over from the case before.
        RecordingShoutcast r;
        r.ResonseHeader(c.name, c.value);
        EXPECT_EQ(r.IcyMetaint(), c.expected) << c.name << "=" << c.value;
    }
    // The dashed form wins over the spaced one.
    RecordingShoutcast both;
    // The spaced form arrives last and must still not replace the 100 that is already there.
    both.ResonseHeader("icy-metaint", "100");
    both.ResonseHeader("icy metaint", "200");
    EXPECT_EQ(both.IcyMetaint(), 100);
}

TEST(OCHttpShoutcast, BitrateFromTheHeaderIsPlausibleOrZero)
{
    // The accepted range is 1 to 100000, and of a list such as "128,128" the first number counts.
    // 4294967424 is 2^32 + 128: cut down to 32 bits it would pass for a plausible 128, so the
    // range has to be checked on the wider value.
    const std::pair<const char*, int> cases[] = {
        {"128", 128}, {" 96 ", 96}, {"128,128", 128}, {"1", 1}, {"100000", 100000},
        // Unknown (0), so the recorder falls back to its own rule instead of computing with garbage.
        {"100001", 0}, {"0", 0}, {"-64", 0}, {"99999999999", 0}, {"4294967424", 0}, {"abc", 0}, {"", 0},
    };
    for (const auto& [value, expected] : cases)
    {
        RecordingShoutcast r;
        r.ResonseHeader("icy-br", value);
        EXPECT_EQ(r.IcyBr(), expected) << "icy-br=" << value;
    }
}

TEST(OCHttpShoutcast, WithoutIntervalEveryByteIsAudioAndItIsLoggedOnce)
{
    orvane_test::TraceCapture trace;
    for (const char* header : {"", "-8"})
    {
        RecordingShoutcast r;
        // The empty entry stands for a stream that sends no interval header at all, which is why
        // nothing is logged as invalid for it.
        if (*header != 0)
            r.ResonseHeader("icy-metaint", header);
        r.SetUrl("http://127.0.0.1:1/stream");
        // Bytes that would be a length byte and metadata if an interval were used.
        const auto body = makeIcyBody(makeAudio(64, 3), 8, {"StreamTitle='A - B';"});
        // The body is 104 bytes long, so each reader gets 11 pieces, the last of 4 bytes. One log
        // line per reader, two in total, shows that the message is not repeated with every piece.
        for (size_t i = 0; i < body.size(); i += 10)
            r.feed(body.data() + i, std::min<size_t>(10, body.size() - i));
        EXPECT_EQ(r.audio, body);
        EXPECT_TRUE(r.blocks.empty());
    }
    EXPECT_EQ(trace.count("Metadata interval is 0 for stream http://127.0.0.1:1/stream"), 2);
    EXPECT_EQ(trace.count("Invalid metadata interval '-8'"), 1);
}

TEST(OCHttpShoutcast, RefusingHooksAbortTheTransfer)
{
    const auto audio = makeAudio(32, 5);
    const auto body = makeIcyBody(audio, 8, {"StreamTitle='A - B';", "StreamTitle='C - D';"});

    RecordingShoutcast refuseConnect;
    refuseConnect.acceptConnection = false;
    refuseConnect.ResonseHeader("icy-metaint", "8");
    // One more than the number of bytes given is an answer that cannot be mistaken for success,
    // even for an empty piece, where 0 would mean that everything was taken. libcurl ends a
    // transfer when the count differs.
    EXPECT_EQ(refuseConnect.feed(body), body.size() + 1);
    EXPECT_TRUE(refuseConnect.audio.empty());
    EXPECT_TRUE(refuseConnect.HeadersReceived());

    RecordingShoutcast refuseAudio;
    // The hook stores the bytes before it decides. The first 8 are within the limit, the next 8
    // bring the total to 16 and are refused, so 16 are recorded, along with the one block between
    // them.
    refuseAudio.refuseAudioAfter = 8;
    refuseAudio.ResonseHeader("icy-metaint", "8");
    EXPECT_EQ(refuseAudio.feed(body), body.size() + 1);
    EXPECT_EQ(refuseAudio.audio.size(), 16u);
    EXPECT_EQ(refuseAudio.blocks.size(), 1u);

    RecordingShoutcast refuseMeta;
    // With a limit of 0 the very first block is refused, so the audio stops after one interval.
    refuseMeta.refuseMetadataAfter = 0;
    refuseMeta.ResonseHeader("icy-metaint", "8");
    EXPECT_EQ(refuseMeta.feed(body), body.size() + 1);
    EXPECT_EQ(refuseMeta.audio.size(), 8u);
}

TEST(OCHttpShoutcast, HeadersCountAsReceivedOnTheFirstBodyBytes)
{
    RecordingShoutcast r;
    EXPECT_FALSE(r.HeadersReceived());
    // An empty body still counts as the start of one: the connected hook runs here, and must not
    // run again for the real bytes below.
    EXPECT_EQ(r.feed(nullptr, 0), 0u);
    EXPECT_TRUE(r.HeadersReceived());
    EXPECT_EQ(r.connected, 1);
    const auto audio = makeAudio(10, 1);
    r.feed(audio);
    EXPECT_EQ(r.connected, 1);
}

TEST(OCHttpShoutcast, SimulateFeedsAStoredStream)
{
    orvane_test::TempFolder folder;
    const auto audio = makeAudio(20000, 9);
    const auto body =
        makeIcyBody(audio, 1000, {"StreamTitle='One - Two';", "", "StreamTitle='Three - Four';"});
    const auto file = folder.getChild("stored.icy");
    file.replaceWithData(body.data(), body.size());

    RecordingShoutcast r;
    // Takes the place of headers and network: the type, charset, interval and bitrate passed here
    // are what the getters return below. The started and finished hooks run just as in a real
    // transfer.
    r.Simulate(file, "audio/mpeg", "UTF-8", 1000, 128);
    EXPECT_EQ(r.started, 1);
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.audio, audio);
    ASSERT_EQ(r.blocks.size(), 2u);
    EXPECT_EQ(r.blocks[1].title, "Four");
    // The second entry is empty, so the second block recorded is the third in the file, after 3 x
    // 1000 bytes.
    EXPECT_EQ(r.blocks[1].audioOffset, 3000u);
    EXPECT_EQ(r.IcyBr(), 128);
    EXPECT_EQ(r.IcyMetaint(), 1000);
    EXPECT_EQ(r.Format(), oc::FeedFormat::eMP3);
    EXPECT_EQ(r.Charset(), "UTF-8");
}

TEST(OCHttpShoutcast, InvertedArtistAndTitle)
{
    RecordingShoutcast r;
    r.ResonseHeader("icy-metaint", "8");
    r.SetArtistTitleMetadataInverted(true);
    r.feed(makeIcyBody(makeAudio(8, 1), 8, {"StreamTitle='Song - Singer';"}));
    EXPECT_EQ(r.MetadataArtist(), "Singer");
    EXPECT_EQ(r.MetadataTitle(), "Song");
    r.SetArtistTitleMetadataInverted(false);
    // The setting takes effect when metadata is parsed. The reader still holds the last block, so
    // parsing it again gives the other order without feeding anything.
    r.ParseMetadata();
    EXPECT_EQ(r.MetadataArtist(), "Song");
}

TEST(OCHttpShoutcast, DumpFileStaysInsideTheStorageFolder)
{
    orvane_test::TempFolder folder;
    const auto storage = folder.getChild("storage");
    storage.createDirectory();
    // The storage folder is a setting shared by the whole process. It is put back before the first
    // ASSERT, which could otherwise leave the test early and pass the temporary folder on to later
    // tests.
    const auto oldStorage = oc::Options::StorageDirectory();
    oc::Options::StorageDirectory(storage);

    const auto body = makeIcyBody(makeAudio(100, 2), 50, {"StreamTitle='A - B';"});
    {
        RecordingShoutcast r;
        // The name has path separators, parent folders and characters that some file systems
        // reject. It becomes part of a file name, and the checks below expect one file directly in
        // the storage folder and no "escape" folder beside it.
        r.ResonseHeader("icy-name", "../../escape/Radio: One?");
        r.ResonseHeader("icy-br", "64");
        r.ResonseHeader("icy-metaint", "50");
        r.SetDumpStream(true);
        r.feed(body.data(), 30);
        r.feed(body.data() + 30, body.size() - 30);
        r.Simulate(juce::File(), {}, {}, 50, 64); // ends the transfer; an empty file feeds nothing
    }
    oc::Options::StorageDirectory(oldStorage);

    EXPECT_FALSE(folder.getChild("escape").exists());
    const auto files = storage.findChildFiles(juce::File::findFiles, false);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].getFileName().endsWith("_MetaInt50_Br64.mp3")) << files[0].getFileName();
    juce::MemoryBlock dumped;
    files[0].loadFileAsData(dumped);
    // The dump is the stream as received, with length bytes and metadata: 134 bytes here, of which
    // 100 are audio.
    EXPECT_EQ(dumped.getSize(), body.size());
    EXPECT_EQ(memcmp(dumped.getData(), body.data(), body.size()), 0);
}

// Over the network: the fixture server on 127.0.0.1.

namespace
{
juce::var streamRoute(const juce::String& status, int metaint, int length, const juce::var& extra = {})
{
    auto* route = new juce::DynamicObject();
    route->setProperty("status", status);
    route->setProperty("metaint", metaint);
    auto* audio = new juce::DynamicObject();
    audio->setProperty("pattern", "random");
    audio->setProperty("seed", 11);
    audio->setProperty("length", length);
    route->setProperty("audio", juce::var(audio));
    // Applied last, so an entry in extra replaces a default of the same name. The fixed seed above
    // gives routes of equal length the same audio, which lets a test compare them byte by byte.
    if (auto* e = extra.getDynamicObject())
        for (const auto& p : e->getProperties())
            route->setProperty(p.name, p.value);
    return juce::var(route);
}

juce::var config(std::initializer_list<std::pair<const char*, juce::var>> routes)
{
    auto* r = new juce::DynamicObject();
    for (const auto& [path, route] : routes)
        r->setProperty(path, route);
    auto* c = new juce::DynamicObject();
    c->setProperty("routes", juce::var(r));
    return juce::var(c);
}

juce::var titles()
{
    // A title goes out at the first interval boundary at or after its position. With an interval
    // of 8000, the positions 0, 20000, 30000 and 40000 lead to blocks at 8000, 24000, 32000 and
    // 40000.
    auto parsed = juce::JSON::parse(R"({"titles": [{"at": 0, "text": "StreamTitle='First - Song';"},
        {"at": 20000, "text": "StreamTitle='Second - Song';StreamUrl='http://example.invalid/x';"},
        {"at": 30000, "latin1": "StreamTitle='Caf\u00e9';"}, {"at": 40000, "text": "StreamTitle='Third - Song';"}],
        "chunk_random": [1, 300], "seed": 5})");
    return parsed;
}

} // namespace

TEST(OCHttpShoutcast, ReadsTheFixtureStreamWithBothStatusLines)
{
    orvane_test::IcyTestServer server(
        config({{"/icy", streamRoute("ICY 200 OK", 8000, 50000, titles())},
                {"/http", streamRoute("HTTP/1.0 200 OK", 8000, 50000, titles())},
                {"/unavailable", streamRoute("ICY 402 Service Unavailabe", 8000, 50000, titles())}}));
    ASSERT_TRUE(server.isRunning());
    std::vector<std::vector<juce::uint8>> audios;
    for (const char* path : {"/icy", "/http", "/unavailable"})
    {
        RecordingShoutcast r;
        r.SetUrl(server.url(path));
        r.Perform();
        // The 402 status line is no reason to stop: the audio behind it is read like that of the
        // other two.
        EXPECT_EQ(r.Result(), 0) << path;
        EXPECT_EQ(r.started, 1);
        EXPECT_EQ(r.connected, 1);
        EXPECT_EQ(r.finished, 1);
        EXPECT_EQ(r.IcyMetaint(), 8000);
        EXPECT_EQ(r.IcyName(), "Orvane Test");
        EXPECT_EQ(r.IcyBr(), 128);
        EXPECT_EQ(r.Format(), oc::FeedFormat::eMP3);
        EXPECT_EQ(r.audio.size(), 50000u) << path;
        // Every title arrives after the interval that reached it, the Latin-1 one as text too.
        ASSERT_EQ(r.blocks.size(), 4u) << path;
        EXPECT_EQ(r.blocks[0].artist, "First");
        EXPECT_EQ(r.blocks[0].audioOffset, 8000u);
        EXPECT_EQ(r.blocks[1].artist, "Second");
        EXPECT_EQ(r.blocks[1].url, "http://example.invalid/x");
        EXPECT_EQ(r.blocks[1].audioOffset, 24000u);
        EXPECT_EQ(r.blocks[2].title, juce::String::fromUTF8("Caf\xc3\xa9"));
        EXPECT_EQ(r.blocks[2].audioOffset, 32000u);
        EXPECT_EQ(r.blocks[3].artist, "Third");
        EXPECT_EQ(r.blocks[3].audioOffset, 40000u);
        audios.push_back(r.audio);
    }
    EXPECT_EQ(audios[0], audios[1]);
    EXPECT_EQ(audios[0], audios[2]);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    // A server sends titles only to a client that asks for them with this header, so without it
    // the reader would see plain audio.
    EXPECT_EQ(requests[0]["headers"]["Icy-MetaData"].toString(), "1");
    EXPECT_EQ(requests[0]["headers"]["User-Agent"].toString(), "WinampMPEG/5.58");
}

TEST(OCHttpShoutcast, SpacedHeaderAndMissingContentType)
{
    // A short stall on the way must not end the stream.
    auto extra = juce::JSON::parse(R"({"headers": [["icy metaint", "16000"], ["icy-br", " 96 "]],
        "stalls": [{"at": 5000, "seconds": 1.0}],
        "titles": [{"at": 0, "text": "StreamTitle='A - B';"}]})");
    orvane_test::IcyTestServer server(config({{"/s", streamRoute("ICY 200 OK", 16000, 40000, extra)}}));
    RecordingShoutcast r;
    r.SetUrl(server.url("/s"));
    r.Perform();
    EXPECT_EQ(r.IcyMetaint(), 16000);
    EXPECT_EQ(r.IcyBr(), 96);
    // The route's own header list names no type. The reader reports the format as unknown instead
    // of assuming MP3, yet still delivers the audio.
    EXPECT_EQ(r.ContentType(), "");
    EXPECT_EQ(r.Format(), oc::FeedFormat::eUnknown);
    EXPECT_EQ(r.audio.size(), 40000u);
    // 40000 bytes hold two full intervals of 16000. The title comes with the first; the second
    // block is empty and calls no hook.
    ASSERT_EQ(r.blocks.size(), 1u);
}

TEST(OCHttpShoutcast, DisconnectMidBlockEndsCleanly)
{
    // Cut inside the second metadata block: the first title arrives, the half block never does.
    auto extra = juce::JSON::parse(R"({"disconnect_after": 2050, "chunk": 1,
        "titles": [{"at": 0, "text": "StreamTitle='A - B';"}, {"at": 2000, "text": "StreamTitle='C - D';"}]})");
    // The first interval and its block take 1000 + 1 + 32 bytes, the second interval and its
    // length byte end at 2034. Cutting at 2050 leaves 16 of the 32 metadata bytes.
    orvane_test::IcyTestServer server(config({{"/s", streamRoute("ICY 200 OK", 1000, 10000, extra)}}));
    RecordingShoutcast r;
    r.SetUrl(server.url("/s"));
    r.Perform();
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.audio.size(), 2000u);
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].title, "B");
}

TEST(OCHttpShoutcast, FailingHookEndsTheTransferInsteadOfCrossingLibcurl)
{
    orvane_test::TraceCapture trace;
    orvane_test::IcyTestServer server(config({{"/s", streamRoute("ICY 200 OK", 1000, 50000)}}));
    RecordingShoutcast r;
    // The audio hook throws once more than 5000 bytes are stored. The exception must be caught
    // before it reaches libcurl, which is C code and cannot pass it on, and become a failed result
    // with the message in the log.
    r.throwAfter = 5000;
    r.SetUrl(server.url("/s"));
    r.Perform();
    EXPECT_NE(r.Result(), 0);
    // The finished hook must run after a failure too, and just once, since a derived class may do
    // its closing work there.
    EXPECT_EQ(r.finished, 1);
    EXPECT_LT(r.audio.size(), 50000u);
    EXPECT_EQ(trace.count("stopped: disk full"), 1);
}
