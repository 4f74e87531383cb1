#include <oc_core/audio/Fade.h>

#include <gtest/gtest.h>

using namespace oc;

namespace
{
/** The gains a fade puts on the first and last frame of a block of ones. */
std::pair<float, float> rampOf(Fade& fade, int frames)
{
    OrvaAudioBlock block(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(block.Channel(ch), 1.0f, frames);
    block.Update(0, frames, 0, 0, 0);
    fade.Apply(block);
    EXPECT_FLOAT_EQ(block.Channel(0)[frames - 1], block.Channel(1)[frames - 1]);
    // applyGainRamp steps by (end - start) / frames, so the last frame lacks one step.
    const float step = frames > 1 ? (block.Channel(0)[1] - block.Channel(0)[0]) : 0.0f;
    return {block.Channel(0)[0], block.Channel(0)[frames - 1] + step};
}
} // namespace

TEST(Fade, FadeInRampsAcrossBlocksAndEndsSlightlyAboveOne)
{
    Fade fade;
    fade.FadeIn(1000.0f);
    const std::pair<float, float> expected[] = {{0.0f, 0.4f}, {0.4f, 0.8f}, {0.8f, 1.2f}};
    for (const auto& [start, end] : expected)
    {
        const auto [s, e] = rampOf(fade, 400);
        EXPECT_NEAR(s, start, 1e-5f);
        EXPECT_NEAR(e, end, 1e-5f);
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
        EXPECT_NEAR(rampOf(fade, 100).first, c.expectedStart, 1e-5f) << c.name;
    }
}

TEST(Fade, FinishedFadeOutSilencesTheNextBlock)
{
    Fade fade;
    fade.FadeIn(1000.0f);
    fade.FadeOut();
    EXPECT_TRUE(fade.IsFadeOut());
    EXPECT_TRUE(fade.IsFinished());
    const auto [s, e] = rampOf(fade, 100);
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_LT(e, 0.0f) << "the gains are not limited";
    EXPECT_TRUE(fade.IsFadeOut()) << "the flag outlives the fade";
}
