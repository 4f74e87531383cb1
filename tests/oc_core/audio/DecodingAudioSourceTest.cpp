/*
 * Encodes a generated wave to a file, decodes it through the source under test and checks where
 * the output begins. A finished medium supplies two byte offsets: decoding starts at the prime
 * offset, and output is kept from the in offset on. The reader has to be opened and the source
 * primed before the first read, which the fixture does in its constructor. Expected positions come
 * from the medium's frame index or from frame arithmetic, expected samples from a separate ffmpeg
 * decode of the same file.
 */
#include "PlaybackMedia.h"

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_core/audio/DecodingAudioSource.h>
#include <oc_core/audio/FFmpegResampler.h>
#include <oc_data/media/VirtualFileReader2.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using namespace oc;
using namespace orvane_test;

namespace
{
struct Primed
{
    Primed(const juce::File& file, Codec codec, juce::int64 prime, juce::int64 in)
        : reader(VirtualFileReader2::Create(file, true)), source(reader, contentTypeOf(codec), prime, in)
    {
        // A fatal assertion cannot be used in a constructor, so a failed open is recorded and
        // priming still runs.
        EXPECT_TRUE(reader->Open());
        source.PrimeDecoder();
    }
    // Must stay declared before the source: members are initialised in declaration order, and the
    // source is built from this reader.
    VirtualFileReader2::Ptr reader;
    DecodingAudioSource source;
};

// Consumes one block, so the source has moved on afterwards.
juce::int64 firstStartFrame(DecodingAudioSource& source)
{
    OrvaAudioBlock block(2, 1184);
    source.Read(block);
    return block.StartFrame();
}
} // namespace

TEST(DecodingAudioSource, WithoutADecoderEveryBlockIsEmpty)
{
    TempFolder temp;
    const auto file = encode(makeWave(temp.getFile(), "tone", 1.0, 44100, 2), Codec::mp3);
    struct Case
    {
        const char* name;
        IFileReader::Ptr reader;
        juce::String type;
    };
    const Case cases[] = {
        {"no reader", nullptr, "audio/mpeg"},
        {"empty content type", VirtualFileReader2::Create(file, true), ""},
        {"unknown content type", VirtualFileReader2::Create(file, true), "audio/ogg"},
    };
    for (const auto& c : cases)
    {
        DecodingAudioSource source(c.reader, c.type, 0, 0);
        EXPECT_FALSE(source.HasDecoder()) << c.name;
        source.PrimeDecoder();
        EXPECT_FALSE(source.IsPrimed()) << c.name << ": priming does nothing";
        OrvaAudioBlock block(2, 1184);
        source.Read(block);
        EXPECT_EQ(block.Fill(), 0) << c.name;
        EXPECT_FALSE(source.FormatDetected()) << c.name;
        EXPECT_EQ(source.Seek(1000), 0) << c.name;
    }
}

// The first kept frame is the decoder's frame at the in offset, with the decoder's state built up by the
// frames before it: sample for sample what ffmpeg decodes there (the resampler at the medium's own rate).
TEST(DecodingAudioSource, OutputStartsExactlyAtTheInOffset)
{
    TempFolder temp;
    for (const auto codec : {Codec::mp3, Codec::aac})
    {
        SCOPED_TRACE(contentTypeOf(codec).toStdString());
        const auto file =
            encode(makeWave(temp.getFile(), codec == Codec::mp3 ? "m" : "a", 3.0, 44100, 2), codec);
        auto medium = finishedMedium(file, codec);
        medium->updateBeginFromSamplePos(10, 44100);
        // With equal offsets there would be no earlier frames to decode and drop, and the test
        // would prove nothing.
        ASSERT_GT(medium->getInOffset(), medium->getPrimeOffset());

        auto index = IFrameIndex::New();
        ASSERT_TRUE(index->Read(file.withFileExtension("sei")));
        Frame atIn;
        ASSERT_TRUE(index->GetFrameByInputPosition(medium->getInOffset(), atIn));
        // The in offset must fall exactly on an indexed frame, otherwise that frame's number would
        // not be the expected start.
        ASSERT_EQ(atIn.InputOffset(), medium->getInOffset());

        Primed primed(file, codec, medium->getPrimeOffset(), medium->getInOffset());
        AudioBufferPoolTemplate<OrvaAudioBlock> pool;
        auto resampler = FFmpegResampler::New(&primed.source, pool, 2, 44100);
        const auto reference = ffmpegDecode(file, 44100, 2);

        OrvaAudioBlock block(2, 1184);
        resampler->Read(block);
        ASSERT_GT(block.Fill(), 0);
        EXPECT_EQ(block.StartFrame(), atIn.FrameOffset());
        EXPECT_GE(block.InputStart(), medium->getInOffset());

        // Counts in the medium's frames; the reference is interleaved stereo, so channel 1 of
        // frame 43776 is element 87553.
        juce::int64 frame = block.StartFrame();
        int compared = 0;
        float worst = 0.0f;
        while (block.Fill() > 0 && frame < (juce::int64) reference.size() / 2)
        {
            for (int i = 0; i < block.Fill() && frame + i < (juce::int64) reference.size() / 2;
                 ++i, ++compared)
                for (int ch = 0; ch < 2; ++ch)
                    worst = std::max(
                        worst, std::abs(block.Channel(ch)[i] - reference[(size_t) (frame + i) * 2 + ch]));
            frame += block.Fill();
            resampler->Read(block);
        }
        // Guards against a loop that ended early: 3 s are 132300 frames, and a start near 44100
        // leaves about 88000.
        EXPECT_GT(compared, 80000);
        EXPECT_LT(worst, 1e-4f);
    }
}

TEST(DecodingAudioSource, PrimingAgainOnlyWhenAnOffsetChanged)
{
    TempFolder temp;
    const auto file = encode(makeWave(temp.getFile(), "m", 3.0, 44100, 2), Codec::mp3);
    auto medium = finishedMedium(file, Codec::mp3);
    medium->updateBeginFromSamplePos(10, 44100);
    // Both offsets are copied now because the medium's begin is moved later, and the last step
    // returns to these values.
    const auto prime = medium->getPrimeOffset();
    const auto in = medium->getInOffset();

    Primed primed(file, Codec::mp3, prime, in);
    OrvaAudioBlock block(2, 1184);
    primed.source.Read(block);
    const juce::int64 afterOneBlock = primed.source.CurrentFrame();

    primed.source.PrimeDecoder(prime, in);
    EXPECT_EQ(primed.source.CurrentFrame(), afterOneBlock) << "same offsets: nothing happens";

    medium->updateBeginFromSamplePos(10, 2 * 44100);
    primed.source.PrimeDecoder(medium->getPrimeOffset(), medium->getInOffset());
    // An mp3 frame holds 1152 samples, so the one containing sample 88200 starts at 76 * 1152 =
    // 87552, above the limit of 87048.
    EXPECT_GT(firstStartFrame(primed.source), 2 * 44100 - 1152);

    primed.source.PrimeDecoder(prime, in);
    // Sample 44100 lies in the frame starting at 38 * 1152 = 43776, so priming can also move
    // backwards.
    EXPECT_EQ(firstStartFrame(primed.source), 43776) << "primed again from the start";
}
