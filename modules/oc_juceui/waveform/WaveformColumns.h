#pragma once

#include <oc_basics/audio/Envelope.h>

#include <juce_core/juce_core.h>

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace oc
{
class IWaveFormThumbnail;

/** Envelope records drawn as columns of three coloured vertical lines (whole signal, highs, lows, the lows
    on top), and records merged into one column by their extremes, so that no peak is lost however many
    records a column covers. */
class WaveformColumns
{
public:
    /** A column that covers no record yet. */
    static Envelope empty();
    static bool isEmpty(const Envelope& column);
    /** Widens column to cover record as well. */
    static void merge(Envelope& column, const Envelope& record);

    static juce::Colour bandColour(int band);

    /** Draws columns[i] at x0 + i; +1.25 maps to the area's top, -1.25 to its bottom. Empty columns are left
        as they are. */
    static void draw(juce::Graphics& g, const std::vector<Envelope>& columns, int x0, int top, int height);

    /** Draws the thumbnail's records straight into width x height: column x shows the frames from
        firstFrame + x * framesPerPixel on, merged; frames before 0 or from length on stay undrawn. columns is
        scratch space reused between paints. */
    static void drawRecords(juce::Graphics& g, IWaveFormThumbnail& thumbnail, double firstFrame,
                            double framesPerPixel, juce::int64 length, int width, int height,
                            std::vector<Envelope>& columns);
};
} // namespace oc
