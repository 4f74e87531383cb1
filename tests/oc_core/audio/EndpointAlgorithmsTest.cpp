#include <oc_core/audio/detail/EndpointAlgorithms.h>

#include <gtest/gtest.h>

#include <cmath>

using oc::EndpointStatistics;
using Algo = oc::detail::EndpointAlgorithms;

namespace
{
std::vector<std::pair<juce::int64, double>> pairs(const std::vector<EndpointStatistics>& v)
{
    std::vector<std::pair<juce::int64, double>> out;
    for (const auto& e : v)
        out.emplace_back(e.FrameOffset(), e.Distance());
    return out;
}
} // namespace

TEST(EndpointAlgorithms, DistancesAcrossEachWindow)
{
    std::vector<double> f{5, 5, 5, 5, 9, 1, 1, 9};
    std::vector<EndpointStatistics> d;
    Algo::CalculateDistance(10, f, d);
    const std::vector<std::pair<juce::int64, double>> expected{{0, 0},  {10, 0}, {20, 0}, {30, 4},
                                                               {40, 4}, {50, 8}, {60, 8}, {80, 0}};
    EXPECT_EQ(pairs(d), expected);

    // Short feature lists still give one entry per feature, the last one at 2 x W.
    for (size_t n : {0u, 1u, 2u})
    {
        std::vector<EndpointStatistics> s;
        Algo::CalculateDistance(10, std::vector<double>(n, 1.0), s);
        ASSERT_EQ(s.size(), 2u) << n;
        EXPECT_EQ(s.back().FrameOffset(), 20);
    }
}

TEST(EndpointAlgorithms, LeadingFeaturesTakeTheFourth)
{
    std::vector<double> f{1, 2, 3, 4, 5};
    ASSERT_TRUE(Algo::SpreadLeadingFeatures(f));
    EXPECT_EQ(f, (std::vector<double>{4, 4, 4, 4, 5}));
    std::vector<double> few{1, 2, 3};
    EXPECT_FALSE(Algo::SpreadLeadingFeatures(few));
}

TEST(EndpointAlgorithms, NormalizeScalesByLargestAndRefusesFlatInput)
{
    std::vector<EndpointStatistics> in{{0, 2}, {1, 4}, {2, 1}}, out;
    Algo::Normalize(in, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_DOUBLE_EQ(out[0].Distance(), 0.5);
    EXPECT_DOUBLE_EQ(out[1].Distance(), 1.0);
    EXPECT_DOUBLE_EQ(out[2].Distance(), 0.25);

    // All zero (silence or a constant level) and empty input give nothing instead of NaN.
    std::vector<EndpointStatistics> flat{{0, 0}, {1, 0}, {2, 0}}, none;
    Algo::Normalize(flat, none);
    EXPECT_TRUE(none.empty());
    Algo::Normalize({}, none);
    EXPECT_TRUE(none.empty());
}

TEST(EndpointAlgorithms, NaNFeaturesCountAsNoChange)
{
    std::vector<double> f{1, 1, 1, 1, std::nan(""), 1, 3};
    std::vector<EndpointStatistics> d, n;
    Algo::CalculateDistance(10, f, d);
    Algo::Normalize(d, n);
    for (const auto& e : n)
        EXPECT_TRUE(std::isfinite(e.Distance()));
}

TEST(EndpointAlgorithms, StableSortKeepsEarliestOfEqualDistances)
{
    std::vector<EndpointStatistics> v{{0, 0.5}, {10, 1.0}, {20, 0.2}, {30, 1.0}, {40, 1.0}};
    Algo::SortByFallingDistance(v);
    EXPECT_EQ(v[0].FrameOffset(), 10);
    EXPECT_EQ(v[1].FrameOffset(), 30);
    EXPECT_EQ(v[2].FrameOffset(), 40);
    EXPECT_EQ(v[3].FrameOffset(), 0);
}

TEST(EndpointAlgorithms, CandidateRange)
{
    // Default windows at 44100 Hz with the area at 10 s.
    auto r = Algo::CandidateRange(441000, 44100, 882, 2000);
    EXPECT_EQ(r.start, 500);
    EXPECT_EQ(r.end, 649);
    // Clamped to the last entry, and empty when the area lies beyond the endpoint windows.
    EXPECT_EQ(Algo::CandidateRange(441000, 44100, 882, 600).end, 599);
    EXPECT_TRUE(Algo::CandidateRange(441000, 44100, 882, 400).isEmpty());
    EXPECT_TRUE(Algo::CandidateRange(0, 44100, 0, 400).isEmpty());
}

TEST(EndpointAlgorithms, WalkBack)
{
    const std::vector<double> f{5, 5, 5, 5, 9, 1, 1, 9};
    // Feature 4 (9) is not below feature 5 (1): the cut stays.
    EXPECT_EQ(Algo::WalkBack(f, 5), 5u);
    EXPECT_EQ(Algo::WalkBack(f, 0), 0u);

    struct Case
    {
        std::vector<double> f;
        size_t p;
        size_t expected;
    };
    const Case cases[] = {
        // Falling toward the start: an odd walk stops at 1 because feature 0 equals feature 3.
        {{4, 4, 4, 4, 5, 6, 7, 8}, 7, 1},
        // An even walk on a falling level reaches 0.
        {{4, 4, 4, 4, 5, 6, 7, 8}, 6, 0},
        // After the first step the comparison is with the window two ahead (8), not with its own (1).
        {{9, 9, 9, 9, 0, 5, 1, 2, 8}, 8, 4},
        {{9, 9, 9, 9, 2, 9, 1, 2, 8}, 8, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Algo::WalkBack(c.f, c.p), c.expected) << "p=" << c.p;
}

TEST(EndpointAlgorithms, ChooseEndpointFromTheStrongestCandidate)
{
    std::vector<double> f{5, 5, 5, 5, 9, 1, 1, 9};
    std::vector<EndpointStatistics> d, n;
    Algo::CalculateDistance(10, f, d);
    Algo::Normalize(d, n);
    // Area at frame 50 with area windows of 10 frames: candidates are positions 5 and 6, which tie at
    // the top; the earlier one wins and the walk stops at once (feature 4 is not below feature 5).
    auto p = Algo::ChooseEndpoint(f, n, 50, 10, 10);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, 5u);
    // An area beyond the list leaves no candidates.
    EXPECT_FALSE(Algo::ChooseEndpoint(f, n, 1000, 10, 10).has_value());
}
