#include <oc_core/audio/Fade.h>

#include <gtest/gtest.h>

#include <vector>

using oc::Fade;

namespace
{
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
    EXPECT_NEAR(up[400], 0.4f, 0.003f);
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
    EXPECT_NEAR(gains(fade, {1})[0], 0.5f, 0.002f);

    // During a fade-out: no jump back up.
    Fade down;
    down.FadeOut(1000.0f);
    gains(down, {750});
    down.FadeOut(1000.0f);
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
    fade.FadeIn(0.0f);
    for (float g : gains(fade, {64}))
        EXPECT_EQ(g, 1.0f);
}
