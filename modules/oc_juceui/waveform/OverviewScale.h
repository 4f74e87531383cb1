#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Where a frame lies across the overview, shared by the waveform, the bars and the play cursor.

    The track spans the inner width (2 pixels in from either side), so that a 4-pixel bar centred on the
    first or the last frame stays inside the component, and the extreme bar positions stand exactly for the
    track's first frame and its length.
*/
struct OverviewScale
{
    static constexpr int inset = 2;

    int width = 0;
    juce::int64 length = 0;

    int span() const { return juce::jmax(1, width - 2 * inset); }

    /** The pixel offset within the inner width (0 ... span) that shows frame. */
    int offsetOf(juce::int64 frame) const
    {
        if (length <= 0)
            return 0;
        const auto f = juce::jlimit<juce::int64>(0, length, frame);
        return (int) juce::roundToInt((double) f * (double) span() / (double) length);
    }
    /** The frame an offset within the inner width stands for; 0 and span() give exactly 0 and length. */
    juce::int64 frameOf(double offset) const
    {
        const double o = juce::jlimit(0.0, (double) span(), offset);
        return (juce::int64) std::llround(o * (double) length / (double) span());
    }
};
} // namespace oc
