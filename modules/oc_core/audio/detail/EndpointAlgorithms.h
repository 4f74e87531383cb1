#pragma once

#include <oc_core/audio/EndpointStatistics.h>

#include <optional>
#include <vector>

namespace oc::detail
{
/** The decoder-free steps of end-point detection, kept apart so that they can be checked on plain numbers. */
struct EndpointAlgorithms
{
    /** Gives features 0 to 2 the value of feature 3; false when there are fewer than four features. */
    static bool SpreadLeadingFeatures(std::vector<double>& features);

    /** The change of loudness across each window: n entries in ascending frame order. */
    static void CalculateDistance(juce::int64 windowFrames, const std::vector<double>& features,
                                  std::vector<EndpointStatistics>& out);

    /** Scales the distances by the largest one. Empty when there is no change at all (largest is 0). */
    static void Normalize(const std::vector<EndpointStatistics>& in, std::vector<EndpointStatistics>& out);

    /** Stable, so equal distances keep their frame order and a detection always gives the same cut. */
    static void SortByFallingDistance(std::vector<EndpointStatistics>& entries);

    /** Candidate positions [start, end) among n endpoint windows for an area at frame areaFrame. */
    struct Range
    {
        juce::int64 start = 0;
        juce::int64 end = 0;
        bool isEmpty() const { return end <= start; }
    };
    static Range CandidateRange(juce::int64 areaFrame, juce::int64 areaWindowFrames,
                                juce::int64 endpointWindowFrames, size_t n);

    /** Moves a cut at position p back, two windows at a time, while the window before it is quieter. */
    static size_t WalkBack(const std::vector<double>& features, size_t p);

    /** The endpoint window's position, or nothing when the candidate range is empty or out of the lists. */
    static std::optional<size_t> ChooseEndpoint(const std::vector<double>& endpointFeatures,
                                                const std::vector<EndpointStatistics>& normalizedDistances,
                                                juce::int64 areaFrame, juce::int64 areaWindowFrames,
                                                juce::int64 endpointWindowFrames);
};
} // namespace oc::detail
