/*
 * Feeds hand-made ADTS bytes to the sync search and checks its verdict and position. The inputs
 * are built from small frames joined, cut or preceded by the rest of a broken frame. Each case
 * also says whether the input has ended, since the same shortage of bytes means waiting in a
 * growing input and a final answer in a finished one.
 */
#include "DecoderFixtures.h"

#include <oc_basics/audio/AdtsSync.h>

using orvane_test::adtsFrame;
using Verdict = oc::AdtsSync::Verdict;

namespace
{
std::vector<juce::uint8> join(std::initializer_list<std::vector<juce::uint8>> parts)
{
    std::vector<juce::uint8> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<juce::uint8> take(std::vector<juce::uint8> bytes, size_t n)
{
    // n must not exceed the size, as resize would then append zero bytes instead of cutting.
    bytes.resize(n);
    return bytes;
}
} // namespace

TEST(AdtsSync, TrustsASyncWordOnlyWhenThreeFramesInARowAgree)
{
    const auto frame = adtsFrame(4, 2, 20);
    const auto threeFrames = join({frame, frame, frame});
    // The rest of a cut frame: a valid-looking header at byte 1 whose length (12) lands inside the next
    // real frame, which starts at byte 10.
    const std::vector<juce::uint8> cutRest = {0x00, 0xFF, 0xF1, 0x50, 0x80, 0x01, 0x9F, 0xFC, 0x11, 0x22};
    // The same, but the false header claims a frame of 2004 bytes.
    auto longClaim = cutRest;
    longClaim[4] = 0xFA;
    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        bool ended;
        Verdict verdict;
        size_t position;
    };
    // Frames are 20 bytes long, so positions can be counted off. With a mono frame at 20, neither
    // 0 nor 20 starts three agreeing frames, and the search settles on 40. At 45 bytes the third
    // header is incomplete: still growing, that is needMore at 0. In the lone 10-byte rest the
    // header at 1 claims bytes up to 13, so position 1 is kept for later. With verdict none the
    // position is the input's size, here 60 and 100.
    const Case cases[] = {
        {"starts on a frame", threeFrames, false, Verdict::found, 0},
        {"false header in a cut frame's rest", join({cutRest, threeFrames}), false, Verdict::found, 10},
        {"channel configuration changes within the chain",
         join({frame, adtsFrame(4, 1, 20), frame, frame, frame}), false, Verdict::found, 40},
        {"false header claiming more bytes than the input has", join({longClaim, threeFrames}), true,
         Verdict::found, 10},
        {"growing, false header claiming more bytes than there are", join({longClaim, threeFrames}), false,
         Verdict::found, 10},
        {"recording still growing: two frames so far", take(threeFrames, 45), false, Verdict::needMore, 0},
        {"growing, only a cut frame's rest so far", cutRest, false, Verdict::needMore, 1},
        {"the input ended after one frame", frame, true, Verdict::found, 0},
        {"the input ended inside the second frame", take(threeFrames, 30), true, Verdict::found, 0},
        {"reserved sampling index", join({adtsFrame(13, 2, 20), adtsFrame(13, 2, 20), adtsFrame(13, 2, 20)}),
         true, Verdict::none, 60},
        {"no sync word at all", std::vector<juce::uint8>(100, 0x55), true, Verdict::none, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto result = oc::AdtsSync::find(c.bytes.data(), c.bytes.size(), c.ended);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.position, c.position);
    }
}
