#include <common/TempFolder.h>
#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/IFrameIndex.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/files/SubregionReader.h>
#include <oc_core/audio/EndpointDetection.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int rate = 44100;

/** Encodes a lavfi filter graph (ending in the label [out]) to MP3 128k or AAC 64k. */
juce::File encode(const orvane_test::TempFolder& folder, const juce::String& name, const juce::String& inputs,
                  const juce::String& graph, bool aac)
{
    const auto out = folder.getChild(name + (aac ? ".aac" : ".mp3"));
    juce::StringArray args{"ffmpeg", "-v", "error", "-y"};
    args.addTokens(inputs, " ", "");
    args.addArray(juce::StringArray{"-filter_complex",
                                    graph + ",aformat=sample_rates=44100:channel_layouts=stereo[out]", "-map",
                                    "[out]"});
    if (aac)
        args.addArray(juce::StringArray{"-c:a", "aac", "-b:a", "64k", "-f", "adts"});
    else
        args.addArray(juce::StringArray{"-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3"});
    args.add(out.getFullPathName());
    juce::String output;
    const int code = orvane_test::runProcess(args, &output);
    EXPECT_EQ(code, 0) << output;
    return out;
}

struct Detection
{
    std::unique_ptr<oc::EndpointDetection> detection;
    bool found = false;
    juce::int64 frame = -1;
    juce::int64 byteOffset = -1;
};

Detection detect(const juce::File& file, bool aac, juce::int64 begin = 0, juce::int64 end = -1,
                 oc::EndpointDetection::Method method = oc::EndpointDetection::Method::SongBoundary,
                 juce::int64 announcedByte = -1)
{
    Detection d;
    d.detection = std::make_unique<oc::EndpointDetection>(1000, 20);
    d.detection->SetMethod(method);
    if (announcedByte >= 0)
        d.detection->AnnouncedByteOffset(announcedByte);
    juce::ReferenceCountedObjectPtr<oc::IFileReader> reader =
        oc::SubregionReader::Create(file, begin, end < 0 ? file.getSize() : end);
    EXPECT_TRUE(reader->Open());
    d.detection->Init(aac ? "audio/aac" : "audio/mpeg", reader);
    d.detection->Execute();
    d.found = d.detection->HasEndpoint();
    if (d.found)
    {
        d.frame = d.detection->Endpoint().FrameOffset();
        d.byteOffset = d.detection->EndpointByteOffset();
    }
    return d;
}

/** The frame at which decoding resumes when a decoder that went through the whole file seeks back to
    its start, as end-point detection does between its passes; -1 when nothing decodes. */
juce::int64 firstFrameAfterRewind(const juce::File& file, bool aac)
{
    auto decoder = oc::Decoder::Create(aac ? "audio/aac" : "audio/mpeg", oc::FileReader::Create(file));
    if (decoder == nullptr || !decoder->setup())
        return -1;
    juce::uint8* data = nullptr;
    size_t bytes = 0;
    while (decoder->Decode(&data, &bytes))
    {
    }
    decoder->Seek(0);
    if (!decoder->Decode(&data, &bytes))
        return -1;
    return decoder->CurrentFrame();
}

struct Song
{
    const char* name;
    juce::String inputs, graph;
    double boundaryFrom, boundaryTo; // seconds: where a cut counts as on the boundary
};

/** Two songs with a known boundary: A is a loud 300 Hz sine, B a quieter 450 Hz sine. Both fill whole
    cycles in a 20 ms window, so their loudness per window is steady and every change is the songs'. */
std::vector<Song> songs()
{
    const juce::String a = "-f lavfi -i sine=frequency=300:sample_rate=44100:duration=";
    const juce::String b = "-f lavfi -i sine=frequency=450:sample_rate=44100:duration=";
    const juce::String silence = "-f lavfi -i anullsrc=r=44100:cl=mono:d=";
    return {
        // A 1 s silent gap from 14 s to 15 s.
        {"gap", a + "14 " + silence + "1 " + b + "15",
         "[0:a]volume=5.6[a];[2:a]volume=1.6[b];[a][1:a][b]concat=n=3:v=0:a=1", 14.0, 15.0},
        // A 2 s crossfade without silence, from 14 s to 16 s.
        {"crossfade", a + "16 " + b + "16", "[0:a]volume=5.6[a];[1:a]volume=1.6[b];[a][b]acrossfade=d=2",
         14.0, 16.0},
        // A hard cut at 15 s, after a quiet dip (0.3 s at -40 dB) at 12 s inside song A.
        {"dip", a + "15 " + b + "15",
         "[0:a]volume=5.6,volume=enable='between(t,12,12.3)':volume=0.01[a];[1:a]volume=1.6[b];[a][b]concat="
         "n=2:v=0:a=1",
         15.0, 15.0},
    };
}
} // namespace

using Method = oc::EndpointDetection::Method;

class EndpointDetectionOnSongs : public ::testing::TestWithParam<std::tuple<bool, Method>>
{
};

TEST_P(EndpointDetectionOnSongs, CutLandsOnTheBoundary)
{
    const auto [aac, method] = GetParam();
    orvane_test::TempFolder folder;
    // One endpoint window of slack plus one codec frame (MP3 1152, AAC 1024 frames).
    const juce::int64 tolerance = rate * 20 / 1000 + (aac ? 1024 : 1152);
    for (const auto& song : songs())
    {
        const auto file = encode(folder, song.name, song.inputs, song.graph, aac);
        auto d = detect(file, aac, 0, -1, method);
        ASSERT_TRUE(d.found) << song.name;
        // The decoded audio lags the source by the codecs' delay (LAME's 576 + mpg123's 529 frames without
        // gapless trimming, FFmpeg AAC's 1024 frames of priming), so the boundary lies that much later.
        const juce::int64 codecDelay = aac ? 1024 : 576 + 529;
        const auto from = (juce::int64)(song.boundaryFrom * rate) - tolerance;
        const auto to = (juce::int64)(song.boundaryTo * rate) + codecDelay + tolerance;
        EXPECT_GE(d.frame, from) << song.name << " cut at " << d.frame / (double) rate << " s";
        EXPECT_LE(d.frame, to) << song.name << " cut at " << d.frame / (double) rate << " s";

        // The byte offset is the start of the compressed frame at or before the endpoint.
        auto index = d.detection->FrameIndex();
        size_t position = 0;
        ASSERT_TRUE(index->GetIndexByInputPosition(d.byteOffset, position)) << song.name;
        const auto frameAtByte = (*index)[(int) position].FrameOffset();
        EXPECT_LE(frameAtByte, d.frame);
        EXPECT_GT(frameAtByte + (aac ? 1024 : 1152), d.frame - (aac ? 1024 : 1152));

        // The loudness-change method's second pass counts its windows from where its decoding began after
        // the seek back to the start (asked of a decoder of its own here), so the cut lies on that grid
        // whatever the codec; the song-boundary method decodes once, from frame 0.
        const auto origin = method == Method::LoudnessChange ? firstFrameAfterRewind(file, aac) : 0;
        ASSERT_GE(origin, 0) << song.name;
        EXPECT_EQ((d.frame - origin) % d.detection->EndpointWindowFrames(), 0)
            << song.name << ", decoding resumed at " << origin;

        // Stable ordering: the same input gives the same cut.
        EXPECT_EQ(detect(file, aac, 0, -1, method).byteOffset, d.byteOffset) << song.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EndpointDetectionOnSongs,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(Method::SongBoundary, Method::LoudnessChange)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param) ? "AAC" : "MP3") +
                                    (std::get<1>(info.param) == Method::SongBoundary ? "_SongBoundary"
                                                                                     : "_LoudnessChange");
                         });

TEST(EndpointDetection, ALoudnessJumpInsideASongDoesNotTakeTheCut)
{
    // Song A enters loud at 5 s (a drum entry, 20 dB up) and ends at 15 s; song B, another sound at
    // about the same level, follows back to back. The largest change of loudness is inside song A.
    orvane_test::TempFolder folder;
    const auto file = encode(folder, "jump",
                             "-f lavfi -i sine=frequency=300:sample_rate=44100:duration=15 -f lavfi -i "
                             "anoisesrc=color=pink:sample_rate=44100:duration=15:seed=3",
                             "[0:a]volume=5.6,volume=enable='lt(t,5)':volume=0.1[a];[1:a]volume=0.9,lowpass=2000[b];"
                             "[a][b]concat=n=2:v=0:a=1",
                             false);
    const juce::int64 tolerance = rate / 10;
    const auto mended = detect(file, false);
    ASSERT_TRUE(mended.found);
    EXPECT_NEAR((double) mended.frame, 15.0 * rate, (double) tolerance)
        << "cut at " << mended.frame / (double) rate << " s";
    const auto loudness = detect(file, false, 0, -1, Method::LoudnessChange);
    ASSERT_TRUE(loudness.found);
    EXPECT_LT(loudness.frame, 10 * rate) << "the loudness-only method takes the jump at 5 s";
}

TEST(EndpointDetection, ALongEqualPowerCrossfadeIsCutInItsMiddle)
{
    // Song A, a chord over pink noise, crossfades into song B, a higher chord over brown noise, with
    // equal-power gains over 5 s from 12.5 s to 17.5 s. No silence and no sudden change: the cut goes to
    // the middle of the fade, where both songs are heard equally.
    orvane_test::TempFolder folder;
    const juce::String a = "-f lavfi -i sine=frequency=220:sample_rate=44100:duration=17.5 -f lavfi -i "
                           "anoisesrc=color=pink:sample_rate=44100:duration=17.5:seed=5 ";
    const juce::String b = "-f lavfi -i sine=frequency=660:sample_rate=44100:duration=17.5 -f lavfi -i "
                           "anoisesrc=color=brown:sample_rate=44100:duration=17.5:seed=7";
    struct Case
    {
        const char* name;
        const char* songA; // filters after the mix of song A
        double tolerance;  // seconds either side of the fade's middle
        double announced;  // second of the title change; 0: the middle of the range
    };
    const Case cases[] = {
        {"plain", "", 0.5, 0.0},
        // Song A takes a breath (40 dB down, well above digital silence) from 12 s until the fade begins.
        // The breath is no pause between the songs: the cut must not be held in it but go into the fade,
        // whose middle is then searched from the breath at its edge.
        {"breath before the fade", ",volume=enable='between(t,12,12.5)':volume=0.01", 1.0, 0.0},
        // A quiet passage of song A (26 dB down) from 8.5 s to 10 s, and the title announced 2 s early,
        // nearer the passage than the fade's middle: the same song plays either side of the passage.
        {"quiet passage near an early title", ",volume=enable='between(t,8.5,10)':volume=0.05", 1.0, 13.0},
    };
    for (const auto& c : cases)
        for (const bool aac : {false, true})
        {
            const juce::String graph = juce::String("[0:a][1:a]amix=inputs=2:weights=3 1") + c.songA +
                                       "[a];[2:a][3:a]amix=inputs=2:weights=1 2[b];"
                                       "[a][b]acrossfade=d=5:c1=qsin:c2=qsin";
            const auto file = encode(folder, "longfade", a + b, graph, aac);
            // 128 kbit/s MP3, 64 kbit/s AAC.
            const auto bytesPerSecond = aac ? 8000 : 16000;
            const auto d = detect(file, aac, 0, -1, Method::SongBoundary,
                                  c.announced > 0.0 ? (juce::int64) (c.announced * bytesPerSecond) : -1);
            ASSERT_TRUE(d.found) << c.name << (aac ? " AAC" : " MP3");
            const juce::int64 codecDelay = aac ? 1024 : 576 + 529;
            EXPECT_NEAR((double) d.frame, 15.0 * rate + codecDelay, c.tolerance * rate)
                << c.name << (aac ? " AAC" : " MP3") << " cut at " << d.frame / (double) rate << " s";
        }
}

TEST(EndpointDetection, AacRangesNotStartingOnAFrameCutAtTheSamePlace)
{
    // The recorder's ranges start anywhere inside an ADTS frame; the decoder may then decode its first
    // output a few frames after the first packet it indexed. Cut positions must stay on the index's
    // timeline, or the byte offset lands that many frames early.
    orvane_test::TempFolder folder;
    const auto song = songs()[2]; // a hard cut at 15 s
    const auto file = encode(folder, "dip", song.inputs, song.graph, true);
    const auto index = detect(file, true).detection->FrameIndex();
    // One endpoint window and one AAC frame either side; the drift was up to 0.31 s.
    const juce::int64 tolerance = rate * 20 / 1000 + 1024;
    for (const auto method : {Method::SongBoundary, Method::LoudnessChange})
        for (const juce::int64 begin : {1001, 7007, 19019, 30011, 40003, 52001})
        {
            const auto part = detect(file, true, begin, -1, method);
            ASSERT_TRUE(part.found) << begin;
            oc::Frame at;
            ASSERT_TRUE(index->GetFrameByInputPosition(part.byteOffset + begin, at));
            EXPECT_NEAR((double) at.FrameOffset(), 15.0 * rate, (double) tolerance)
                << "range from " << begin << " cut at " << at.FrameOffset() / (double) rate << " s"
                << (method == Method::SongBoundary ? " (song boundary)" : " (loudness change)");
        }
}

TEST(EndpointDetection, OffsetIsRelativeToTheSubRange)
{
    orvane_test::TempFolder folder;
    const auto song = songs()[0];
    const auto file = encode(folder, "gap", song.inputs, song.graph, false);
    const auto whole = detect(file, false);
    ASSERT_TRUE(whole.found);

    // The same search started some way into the file (not on a frame boundary): the offset inside the
    // range plus the range's start points at the same place in the file.
    const juce::int64 begin = 40001;
    const auto part = detect(file, false, begin);
    ASSERT_TRUE(part.found);
    EXPECT_NEAR((double) (part.byteOffset + begin), (double) whole.byteOffset, 128000 / 8 * 0.05);
}

TEST(EndpointDetection, NothingToFind)
{
    orvane_test::TempFolder folder;
    struct Case
    {
        const char* name;
        juce::String inputs, graph, contentType;
    };
    const Case cases[] = {
        // All distances 0: no change of loudness at all.
        {"silence", "-f lavfi -i anullsrc=r=44100:cl=stereo:d=20", "[0:a]anull", "audio/mpeg"},
        // Fewer than four area windows.
        {"short", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2.5", "[0:a]anull",
         "audio/mpeg"},
        // No decoder for the type.
        {"ogg", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=10", "[0:a]anull", "audio/ogg"},
    };
    for (const auto& c : cases)
    {
        const auto file = encode(folder, c.name, c.inputs, c.graph, false);
        oc::EndpointDetection detection(1000, 20);
        auto reader = oc::FileReader::Create(file);
        ASSERT_TRUE(reader->Open());
        detection.Init(c.contentType, reader);
        detection.Execute();
        EXPECT_FALSE(detection.HasEndpoint()) << c.name;
        try
        {
            detection.EndpointByteOffset();
            ADD_FAILURE() << c.name << ": no exception";
        }
        catch (const oc::OrvaException& e)
        {
            EXPECT_STREQ(e.what(), "No endpoints found") << c.name;
        }
    }
    // An empty range decodes to nothing.
    const auto empty = folder.getChild("empty.mp3");
    empty.create();
    EXPECT_FALSE(detect(empty, false).found);

    // One stray ADTS frame gives the decoder no sample rate: no end point, and no exception.
    const auto stray = folder.getChild("stray.aac");
    const juce::uint8 frame[17] = {0xFF, 0xF1, 0x50, 0x80, 0x02, 0x3F, 0xFC};
    ASSERT_TRUE(stray.replaceWithData(frame, sizeof(frame)));
    oc::EndpointDetection detection(1000, 20);
    auto reader = oc::FileReader::Create(stray);
    ASSERT_TRUE(reader->Open());
    detection.Init("audio/aac", reader);
    EXPECT_NO_THROW(detection.Execute());
    EXPECT_FALSE(detection.HasEndpoint());
}

TEST(EndpointDetection, BeforeExecuteAndBadWindows)
{
    oc::EndpointDetection detection(0, -5);
    EXPECT_THROW(detection.EndpointByteOffset(), oc::OrvaException);
    EXPECT_THROW(detection.EndpointArea(), oc::OrvaException);

    // Windows below 1 ms take the defaults 1000 ms and 20 ms.
    orvane_test::TempFolder folder;
    const auto song = songs()[0];
    const auto file = encode(folder, "gap", song.inputs, song.graph, false);
    auto reader = oc::FileReader::Create(file);
    ASSERT_TRUE(reader->Open());
    detection.Init("audio/mpeg", reader);
    detection.Execute();
    EXPECT_EQ(detection.AreaWindowFrames(), 44100);
    EXPECT_EQ(detection.EndpointWindowFrames(), 882);
    EXPECT_TRUE(detection.HasEndpoint());

    // Windows far longer than the range: no whole window, so nothing to find, and no overflowing frame
    // count or buffer the size of the window.
    oc::EndpointDetection huge(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    auto again = oc::FileReader::Create(file);
    ASSERT_TRUE(again->Open());
    huge.Init("audio/mpeg", again);
    huge.Execute();
    EXPECT_FALSE(huge.HasEndpoint());
    EXPECT_EQ(huge.AreaWindowFrames(), std::numeric_limits<juce::int32>::max());
    EXPECT_TRUE(huge.AreaFeatures().empty());
}
