#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** One analysis window's place in the decoded range and how strongly the loudness changes across it. */
class EndpointStatistics
{
public:
    EndpointStatistics() = default;
    EndpointStatistics(juce::int64 frameOffset, double distance)
        : frameOffset(frameOffset), distance(distance)
    {
    }

    juce::int64 FrameOffset() const { return frameOffset; }
    void FrameOffset(juce::int64 value) { frameOffset = value; }
    double Distance() const { return distance; }
    void Distance(double value) { distance = value; }

    bool operator==(const EndpointStatistics& other) const { return frameOffset == other.frameOffset; }
    bool operator<(const EndpointStatistics& other) const { return frameOffset < other.frameOffset; }

    /** Orders by falling distance, so the strongest change comes first. */
    static bool GreaterThenByDistance(const EndpointStatistics& a, const EndpointStatistics& b)
    {
        return a.distance > b.distance;
    }

private:
    juce::int64 frameOffset = 0;
    double distance = 0.0;
};
} // namespace oc
