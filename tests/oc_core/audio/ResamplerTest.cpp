/*
 * Feeds the resampler from a scripted source whose samples depend only on the frame number, and
 * checks what comes out: positions and tag, output length, upmixing, and whether the filter state
 * survives. Because two sources at the same position give identical samples, two conversions can
 * be compared sample by sample. This is how the tests show that an unneeded rate update changes
 * nothing and that a successor picks up a predecessor's conversion without a seam.
 */
#include "PlaybackMedia.h"

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_core/audio/DecodingAudioSource.h>
#include <oc_core/audio/FFmpegResampler.h>
#include <oc_data/media/VirtualFileReader2.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

// The FFmpeg headers declare plain C functions without a linkage guard, so C++ code has to supply
// it or linking fails.
extern "C"
{
#include <libavutil/mathematics.h>
}

using namespace oc;
using namespace orvane_test;

namespace
{
/** A source that hands out blocks prepared by the test. */
class ScriptedSource : public IGaplessDecoder
{
public:
    ScriptedSource(int channels, int rate) : channels(channels), rate(rate) {}

    // The sine's phase comes from the absolute position, so the signal runs on smoothly from block
    // to block. Channel 1 is inverted and at half level, which tells the two apart. With fill at 0
    // the block is empty but still carries its positions and tag.
    void Read(OrvaAudioBlock& block) override
    {
        block.Reset();
        if (block.NumberOfChannels() != channels)
            block.Resize(channels, 1184);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < fill; ++i)
                block.Channel(ch)[i] = (ch == 0 ? 0.5f : -0.25f) * std::sin(0.01f * (float) (position + i));
        block.Update(position, fill, inputStart, inputEnd, tag);
        position += fill;
    }
    juce::int64 Seek(juce::int64 frame) override { return position = frame; }
    juce::int64 CurrentFrame() override { return position; }
    juce::int64 CurrentInputStart() override { return inputStart; }
    juce::int64 CurrentInputEnd() override { return inputEnd; }
    int NumberOfChannels() override { return channels; }
    int SampleRate() override { return rate; }
    int BitsPerSample() override { return 32; }

    int channels;
    int rate;
    // Frames per block; must not exceed the 1184 that Read() makes room for.
    int fill = 1184;
    juce::int64 position = 0;
    juce::int64 inputStart = 0;
    juce::int64 inputEnd = 0;
    juce::int64 tag = 0;
};

// Joins what the given number of reads produces on one channel. A read converts one source block,
// so the pieces vary in length with the rates and with what the filter holds back.
std::vector<float> readBlocks(IResampler& resampler, int blocks, int channel = 0)
{
    OrvaAudioBlock block(2, 1184);
    std::vector<float> out;
    for (int b = 0; b < blocks; ++b)
    {
        resampler.Read(block);
        out.insert(out.end(), block.Channel(channel), block.Channel(channel) + block.Fill());
    }
    return out;
}
} // namespace

TEST(Resampler, EmptyInputKeepsItsPositionsAndTag)
{
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    ScriptedSource source(2, 44100);
    auto resampler = FFmpegResampler::New(&source, pool, 2, 48000);
    OrvaAudioBlock block(2, 1184);
    resampler->Read(block); // configures the context

    // These values differ from one another and from the zeros of the first block, so a swapped or
    // left-over field would show.
    source.fill = 0;
    source.position = 123456;
    source.inputStart = 777;
    source.inputEnd = 999;
    source.tag = 5;
    resampler->Read(block);
    EXPECT_EQ(block.Fill(), 0);
    EXPECT_EQ(block.StartFrame(), 123456);
    EXPECT_EQ(block.InputStart(), 777);
    EXPECT_EQ(block.InputEnd(), 999);
    EXPECT_EQ(block.Tag(), 5);
}

TEST(Resampler, OutputCarriesTheSourcePositionsAndRoomForTheRateRatio)
{
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    ScriptedSource source(2, 44100);
    auto resampler = FFmpegResampler::New(&source, pool, 2, 48000);
    OrvaAudioBlock block(2, 1184);
    juce::int64 produced = 0;
    for (int b = 0; b < 20; ++b)
    {
        source.inputStart = b * 400;
        source.inputEnd = b * 400 + 400;
        resampler->Read(block);
        EXPECT_EQ(block.StartFrame(), (juce::int64) b * 1184) << "frames of the source, not of the output";
        EXPECT_EQ(block.InputStart(), b * 400);
        EXPECT_EQ(block.InputEnd(), b * 400 + 400);
        // 1184 * 48000 / 44100 is 1288.7, rounded up to 1289. The block was made for 1184 frames,
        // so the resampler has to enlarge it.
        EXPECT_GE(block.Capacity(), (int) av_rescale_rnd(1184, 48000, 44100, AV_ROUND_UP));
        produced += block.Fill();
    }
    // About 25774 frames are due; the tolerance of 64 allows for samples still held in the filter.
    EXPECT_NEAR((double) produced, 20 * 1184 * 48000.0 / 44100.0, 64.0);
}

TEST(Resampler, MonoIsUpmixedToBothChannels)
{
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    ScriptedSource source(1, 22050);
    auto resampler = FFmpegResampler::New(&source, pool, 2, 44100);
    OrvaAudioBlock block(2, 1184);
    for (int b = 0; b < 3; ++b)
        resampler->Read(block);
    ASSERT_EQ(block.NumberOfChannels(), 2);
    // Doubling the rate turns 1184 frames into about 2368. The first two reads let the filter fill
    // up, so the third is close to that.
    ASSERT_GT(block.Fill(), 2000);
    float peak = 0.0f;
    for (int i = 0; i < block.Fill(); ++i)
    {
        EXPECT_FLOAT_EQ(block.Channel(0)[i], block.Channel(1)[i]);
        peak = std::max(peak, std::abs(block.Channel(0)[i]));
    }
    // Two silent channels would also be equal. A block spans 11.84 radians of the sine, nearly two
    // cycles, so its peak of 0.5 must come through.
    EXPECT_GT(peak, 0.1f);
}

// Asking for the rate it already has must not rebuild the context: its filter history would be lost and
// the audio would click.
TEST(Resampler, SameRateLeavesTheContextAlone)
{
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    ScriptedSource a(2, 44100), b(2, 44100);
    auto plain = FFmpegResampler::New(&a, pool, 2, 48000);
    auto touched = FFmpegResampler::New(&b, pool, 2, 48000);
    const auto first = readBlocks(*plain, 5);
    // Shows first that both conversions are in the same state, so a later difference could only
    // come from the rate update.
    EXPECT_EQ(readBlocks(*touched, 5), first);
    touched->UpdateSampleRate(48000.0f);
    EXPECT_EQ(readBlocks(*touched, 5), readBlocks(*plain, 5));

    // A real change does rebuild it, at the new rate.
    touched->UpdateSampleRate(44100.0f);
    const auto after = readBlocks(*touched, 10);
    // At 44100 Hz in and out, ten blocks come to about 11840 frames; at the old rate there would
    // be about 12887.
    EXPECT_NEAR((double) after.size(), 10 * 1184, 64.0);
}

TEST(Resampler, ASuccessorContinuesTheConversionWhereThePreviousOneStands)
{
    // One rate above the source's, one equal to it and one below.
    for (const int outputRate : {48000, 44100, 32000})
    {
        SCOPED_TRACE(outputRate);
        AudioBufferPoolTemplate<OrvaAudioBlock> pool;
        ScriptedSource whole(2, 44100);
        const auto reference = readBlocks(*FFmpegResampler::New(&whole, pool, 2, outputRate), 10);

        // The previous stream converts blocks 0 to 3; its successor, started cold, converts block 3 of the
        // same signal too (so both stand on the same input position), then takes over.
        ScriptedSource previousSource(2, 44100), successorSource(2, 44100);
        auto previous = FFmpegResampler::New(&previousSource, pool, 2, outputRate);
        auto successor = FFmpegResampler::New(&successorSource, pool, 2, outputRate);
        auto played = readBlocks(*previous, 4);
        // Frame 3552 is where block 3 starts. After one read the successor stands at 4736, exactly
        // where the previous resampler is after its four blocks.
        successorSource.position = 3 * 1184;
        // The output of this cold start is dropped; the read only configures the successor and
        // brings it to the common position.
        readBlocks(*successor, 1);
        ASSERT_TRUE(successor->ContinueFrom(*previous));
        const auto rest = readBlocks(*successor, 6);
        played.insert(played.end(), rest.begin(), rest.end());

        ASSERT_EQ(played.size(), reference.size());
        // Exact equality on purpose: a filter state that was only nearly right would already
        // differ in the first samples after the handover.
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(played[i], reference[i]) << i;
    }
}

TEST(Resampler, OnlyAConversionBetweenTheSameRatesAndChannelsIsContinued)
{
    AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    ScriptedSource stereo(2, 44100), otherStereo(2, 44100), mono(1, 44100), otherRate(2, 48000);
    auto previous = FFmpegResampler::New(&stereo, pool, 2, 48000);
    readBlocks(*previous, 2);

    // Three mismatches, one at a time: the output rate, the source's channel count and the
    // source's rate.
    auto atAnotherDeviceRate = FFmpegResampler::New(&otherStereo, pool, 2, 44100);
    auto fromMono = FFmpegResampler::New(&mono, pool, 2, 48000);
    auto fromAnotherRate = FFmpegResampler::New(&otherRate, pool, 2, 48000);
    for (auto* successor : {atAnotherDeviceRate.get(), fromMono.get(), fromAnotherRate.get()})
    {
        // Gives the successor a context of its own, so the refusal must come from the mismatch and
        // not from its being unused.
        readBlocks(*successor, 1);
        EXPECT_FALSE(successor->ContinueFrom(*previous));
    }
    // A resampler that has converted nothing has no state to hand on.
    ScriptedSource fresh(2, 44100);
    auto unused = FFmpegResampler::New(&fresh, pool, 2, 48000);
    EXPECT_FALSE(previous->ContinueFrom(*unused));
    // The refused ones still convert on their own.
    EXPECT_FALSE(readBlocks(*fromMono, 1).empty());
}
