/*
 * Feeds blocks filled with ones through oc::Fade, so each sample that comes out is the gain
 * applied to that frame. One helper returns the first and last gain of a single block, the other
 * the gain of each frame over a list of block sizes. Both apply the caller's own Fade object and
 * so move it forward: successive calls continue the same ramp, and the order of calls is part of
 * each test. Lengths count frames here, so a fade-in of 1000 stands at about 0.4 after 400 frames.
 */
#include <oc_core/audio/Fade.h>

#include <gtest/gtest.h>

#include <vector>

using oc::Fade;

namespace
{
/** The gains a fade puts on the first and last frame of a block of ones. */
std::pair<float, float> rampOf(Fade& fade, int frames)
{
    oc::OrvaAudioBlock block(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(block.Channel(ch), 1.0f, frames);
    block.Update(0, frames, 0, 0, 0);
    fade.Apply(block);
    // The result is read from channel 0 alone, which is only valid if both channels get the same
    // gain.
    EXPECT_FLOAT_EQ(block.Channel(0)[frames - 1], block.Channel(1)[frames - 1]);
    return {block.Channel(0)[0], block.Channel(0)[frames - 1]};
}

/** Applies the fade to blocks of ones and returns every frame's gain. */
std::vector<float> gains(Fade& fade, const std::vector<int>& blocks)
{
    std::vector<float> all;
    for (int frames : blocks)
    {
        oc::OrvaAudioBlock block(2, frames);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill(block.Channel(c), 1.0f, frames);
        block.Update(0, frames, 0, 0, 0);
        fade.Apply(block);
        for (int i = 0; i < frames; ++i)
        {
            EXPECT_EQ(block.Channel(0)[i], block.Channel(1)[i]);
            all.push_back(block.Channel(0)[i]);
        }
    }
    return all;
}
} // namespace

TEST(Fade, GainsStayWithinZeroAndOneWhenTheRampEndsInsideABlock)
{
    Fade in;
    in.FadeIn(1000.0f);
    const auto up = gains(in, {400, 400, 400});
    EXPECT_FLOAT_EQ(up[0], 0.0f);
    EXPECT_NEAR(up[399], 0.4f, 0.003f);
    // Frame 399 ends the first block at about 0.399 and frame 400 opens the second at 0.4, so the
    // ramp must run on across the block edge without a jump.
    EXPECT_NEAR(up[400], 0.4f, 0.003f);
    // The ramp ends 200 frames into the third block; carried on to that block's end, it would
    // reach about 1.199.
    for (float g : up)
        EXPECT_LE(g, 1.0f);
    EXPECT_FLOAT_EQ(up[1000], 1.0f); // the ramp's end is held, not overshot
    EXPECT_FLOAT_EQ(up[1199], 1.0f);
    EXPECT_TRUE(in.IsFinished());

    Fade out;
    out.FadeOut(1000.0f);
    const auto down = gains(out, {400, 400, 400});
    EXPECT_FLOAT_EQ(down[0], 1.0f);
    for (float g : down)
        EXPECT_GE(g, 0.0f);
    EXPECT_FLOAT_EQ(down[1000], 0.0f);
    EXPECT_FLOAT_EQ(down[1199], 0.0f);
}

TEST(Fade, AFinishedFadeOutStaysSilent)
{
    struct Case
    {
        const char* name;
        std::function<void(Fade&)> start;
    };
    // The last case overruns a 100-frame fade with a 150-frame block, then asks for another
    // fade-out, which must start from the silence reached and not from full gain.
    const std::vector<Case> cases = {
        {"zero-length fade-out", [](Fade& f) { f.FadeOut(0.0f); }},
        {"finished fade-out", [](Fade& f) { f.FadeOut(); }},
        {"fade-out that ran out", [](Fade& f) { f.FadeOut(100.0f); gains(f, {100}); }},
        {"a second fade-out after one ran out", [](Fade& f) { f.FadeOut(100.0f); gains(f, {150}); f.FadeOut(500.0f); }},
    };
    for (const auto& c : cases)
    {
        Fade fade;
        c.start(fade);
        // Two blocks show that the silence lasts beyond the first block after the fade's end; the
        // comparison is exact, so not even a tiny residue passes.
        for (float g : gains(fade, {256, 256}))
            ASSERT_EQ(g, 0.0f) << c.name;
        EXPECT_TRUE(fade.IsFadeOut() && fade.IsFinished()) << c.name;
    }
}

TEST(Fade, AFadeInAfterAFinishedFadeOutBringsTheSoundBack)
{
    Fade fade;
    fade.FadeOut();
    fade.FadeIn(100.0f);
    const auto g = gains(fade, {200});
    EXPECT_FLOAT_EQ(g[0], 0.0f);
    EXPECT_FLOAT_EQ(g[150], 1.0f);
}

TEST(Fade, AFadeOutContinuesFromTheGainReached)
{
    // Half way up a fade-in of the same length: down the same ramp from 0.5.
    Fade fade;
    fade.FadeIn(1000.0f);
    gains(fade, {500});
    fade.FadeOut(1000.0f);
    // A one-frame block reads the gain at which the new fade starts.
    EXPECT_NEAR(gains(fade, {1})[0], 0.5f, 0.002f);

    // During a fade-out: no jump back up.
    Fade down;
    down.FadeOut(1000.0f);
    gains(down, {750});
    down.FadeOut(1000.0f);
    // 750 of 1000 frames down leaves 1 - 0.75 = 0.25.
    EXPECT_NEAR(gains(down, {1})[0], 0.25f, 0.002f);

    // After a finished fade-in (idle): from full gain.
    Fade idle;
    idle.FadeIn(10.0f);
    gains(idle, {10});
    idle.FadeOut(100.0f);
    EXPECT_FLOAT_EQ(gains(idle, {1})[0], 1.0f);
}

TEST(Fade, ADefaultFadeLeavesTheAudioAlone)
{
    Fade fade;
    for (float g : gains(fade, {64}))
        EXPECT_EQ(g, 1.0f);
    // A fade-in of length zero has no ramp, so even its first frame must have full gain.
    fade.FadeIn(0.0f);
    for (float g : gains(fade, {64}))
        EXPECT_EQ(g, 1.0f);
}

TEST(Fade, FadeInRampsAcrossBlocksAndHoldsFullGainAtItsEnd)
{
    Fade fade;
    fade.FadeIn(1000.0f);
    // The third block starts at 0.8 and reaches 1.0 half way through, then holds it.
    const std::pair<float, float> expected[] = {{0.0f, 0.4f}, {0.4f, 0.8f}, {0.8f, 1.0f}};
    for (const auto& [start, end] : expected)
    {
        const auto [s, e] = rampOf(fade, 400);
        EXPECT_NEAR(s, start, 1e-5f);
        EXPECT_NEAR(e, end, 0.0026f); // the last frame of a ramp lacks one step
    }
    EXPECT_EQ(fade.Length(), 0.0f) << "the fade is over";
    const auto [s, e] = rampOf(fade, 400);
    EXPECT_FLOAT_EQ(s, 1.0f) << "an idle fade leaves the audio alone";
}

TEST(Fade, FadeOutContinuesFromTheGainReached)
{
    struct Case
    {
        const char* name;
        std::function<void(Fade&)> before;
        float expectedStart;
    };
    const Case cases[] = {
        {"after a finished fade", [](Fade& f) { f.FadeIn(100.0f), rampOf(f, 100); }, 1.0f},
        {"from a default fade", [](Fade&) {}, 1.0f},
        {"half way through a fade-in", [](Fade& f) { f.FadeIn(1000.0f), rampOf(f, 500); }, 0.5f},
    };
    for (const auto& c : cases)
    {
        Fade fade;
        c.before(fade);
        fade.FadeOut(1000.0f);
        EXPECT_TRUE(fade.IsFadeOut()) << c.name;
        // The tolerance is far smaller than one step of a 1000-frame ramp, so the first frame must
        // carry the starting gain itself.
        EXPECT_NEAR(rampOf(fade, 100).first, c.expectedStart, 1e-5f) << c.name;
    }
}

TEST(Fade, FinishedFadeOutSilencesTheNextBlock)
{
    Fade fade;
    fade.FadeIn(1000.0f);
    // No block has passed since the fade-in was started, so this call has to replace it: a fade-in
    // still running would end the next 100 frames near 0.099.
    fade.FadeOut();
    EXPECT_TRUE(fade.IsFadeOut());
    EXPECT_TRUE(fade.IsFinished());
    const auto [s, e] = rampOf(fade, 100);
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(e, 0.0f) << "the gains are limited to [0, 1]";
    EXPECT_TRUE(fade.IsFadeOut()) << "the flag outlives the fade";
}
