/*
 * Picks the feature window where a rise in level begins, given one feature value per window.
 * CalculateDistance turns the features into per-window changes, Normalize scales these to a peak
 * of 1, and ChooseEndpoint takes the largest change inside a search area and walks back from it
 * down the slope. Entry k of the changes belongs to feature k, and ChooseEndpoint relies on that
 * shared index.
 */
#include <oc_core/audio/detail/EndpointAlgorithms.h>

#include <algorithm>
#include <cmath>

namespace oc::detail
{
bool EndpointAlgorithms::SpreadLeadingFeatures(std::vector<double>& features)
{
    if (features.size() < 4)
        return false;
    // The first two central differences, |f0 - f2| and |f1 - f3|, become 0, so the opening windows
    // cannot win the search.
    features[0] = features[1] = features[2] = features[3];
    return true;
}

// Appends to out without clearing it. For three or more features it adds one entry each: {1, 1, 4,
// 4} with 100-frame windows gives (0, 0), (100, 3), (200, 3), (400, 0).
void EndpointAlgorithms::CalculateDistance(juce::int64 windowFrames, const std::vector<double>& f,
                                           std::vector<EndpointStatistics>& out)
{
    const auto n = (juce::int64) f.size();
    out.emplace_back(0, 0.0);
    if (n >= 3)
    {
        for (juce::int64 k = 1; k <= n - 2; ++k)
        {
            // A window decoded to NaN must not poison the sort; it counts as no change.
            const double d = std::fabs(f[(size_t) k - 1] - f[(size_t) k + 1]);
            out.emplace_back(k * windowFrames, std::isfinite(d) ? d : 0.0);
        }
    }
    out.emplace_back((n < 3 ? 2 : n) * windowFrames, 0.0);
}

void EndpointAlgorithms::Normalize(const std::vector<EndpointStatistics>& in,
                                   std::vector<EndpointStatistics>& out)
{
    if (in.empty())
        return;
    double largest = in.front().Distance();
    for (const auto& e : in)
        largest = std::max(largest, e.Distance());
    // Silence or a constant level has no change to find; dividing by 0 would only make NaNs.
    if (!(largest > 0.0) || !std::isfinite(largest))
        return;
    for (const auto& e : in)
        out.emplace_back(e.FrameOffset(), e.Distance() / largest);
}

void EndpointAlgorithms::SortByFallingDistance(std::vector<EndpointStatistics>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), EndpointStatistics::GreaterThenByDistance);
}

EndpointAlgorithms::Range EndpointAlgorithms::CandidateRange(juce::int64 areaFrame,
                                                             juce::int64 areaWindowFrames,
                                                             juce::int64 endpointWindowFrames, size_t n)
{
    Range r;
    if (endpointWindowFrames <= 0 || n == 0)
        return r;
    r.start = std::max<juce::int64>(0, areaFrame / endpointWindowFrames);
    // ChooseEndpoint treats end as exclusive, so the cap at n - 1 keeps the closing zero entry out
    // of the candidates.
    r.end = std::min<juce::int64>((areaFrame + 3 * areaWindowFrames - 1) / endpointWindowFrames,
                                  (juce::int64) n - 1);
    return r;
}

size_t EndpointAlgorithms::WalkBack(const std::vector<double>& f, size_t p)
{
    if (p == 0 || p >= f.size())
        return 0;
    auto r = (juce::int64) p;
    auto ref = (juce::int64) p;
    for (;;)
    {
        // r stays at least 1 here, so r - 1 is a valid index. With {5, 1, 2, 3, 4, 6} and p = 5, r
        // goes 5, 3, 1 and stops at 1, since 5 >= 3.
        if (f[(size_t) r - 1] >= f[(size_t) ref])
            return (size_t) r;
        ref = r;
        r -= 2;
        if (r <= 0)
            return 0;
    }
}

std::optional<size_t> EndpointAlgorithms::ChooseEndpoint(const std::vector<double>& features,
                                                         const std::vector<EndpointStatistics>& normalized,
                                                         juce::int64 areaFrame, juce::int64 areaWindowFrames,
                                                         juce::int64 endpointWindowFrames)
{
    const auto range = CandidateRange(areaFrame, areaWindowFrames, endpointWindowFrames, normalized.size());
    // With fewer than two features CalculateDistance still adds two entries, which the size
    // comparison rejects.
    if (range.isEmpty() || (size_t) range.end > normalized.size() || features.size() < normalized.size())
        return std::nullopt;

    std::vector<EndpointStatistics> candidates(normalized.begin() + range.start,
                                               normalized.begin() + range.end);
    SortByFallingDistance(candidates);

    const auto best = candidates.front();
    // Sorting the copy lost the index, so it is looked up again in normalized, which must be
    // ordered by the entries' operator<.
    const auto p =
        (size_t) (std::lower_bound(normalized.begin(), normalized.end(), best) - normalized.begin());
    if (p >= normalized.size())
        return std::nullopt;
    return WalkBack(features, p);
}
} // namespace oc::detail
