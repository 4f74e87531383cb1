/*
 * Reduces envelope records to one column per pixel and paints the columns as vertical lines, one
 * colour per band. drawRecords() starts from empty columns, merges the records under each pixel
 * into them and passes the result to draw(), which skips those still empty. Merging keeps the
 * highest peak and the lowest trough, so a short loud record survives any reduction.
 */
#include <oc_juceui/waveform/WaveformColumns.h>

#include <oc_juceui/waveform/WaveFormThumbnail.h>

#include <cmath>
#include <limits>

namespace oc
{
Envelope WaveformColumns::empty()
{
    Envelope e;
    for (int band = 0; band < Envelope::eNumBands; ++band)
    {
        // Infinities the wrong way round: any finite record replaces them in merge(), so the first
        // one needs no special case.
        e.Peak(band, -std::numeric_limits<double>::infinity());
        e.Trough(band, std::numeric_limits<double>::infinity());
    }
    return e;
}

bool WaveformColumns::isEmpty(const Envelope& column)
{
    // One band is enough, since merge() updates all bands together.
    return column.Peak(0) < column.Trough(0);
}

void WaveformColumns::merge(Envelope& column, const Envelope& record)
{
    for (int band = 0; band < Envelope::eNumBands; ++band)
    {
        column.Peak(band, juce::jmax(column.Peak(band), record.Peak(band)));
        column.Trough(band, juce::jmin(column.Trough(band), record.Trough(band)));
    }
}

juce::Colour WaveformColumns::bandColour(int band)
{
    switch (band)
    {
        case Envelope::eHigh:
            return juce::Colour(231, 208, 51);
        case Envelope::eLow:
            return juce::Colour(200, 54, 20);
        default:
            return juce::Colour(106, 106, 106);
    }
}

void WaveformColumns::draw(juce::Graphics& g, const std::vector<Envelope>& columns, int x0, int top,
                           int height)
{
    // The height covers levels from 1.25 down to -1.25. At height 100 the scale is 40, so a peak
    // of 1.0 lies at y 10 and a trough of -1.0 at y 90.
    const float scale = (float) height / 2.5f;
    // Band by band: one colour change per band instead of three per column; lines of one column only
    // overlap each other, so the lows still end up on top.
    for (int band = 0; band < Envelope::eNumBands; ++band)
    {
        g.setColour(bandColour(band));
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const auto& c = columns[i];
            if (isEmpty(c))
                continue;
            const float y0 = (float) top + (1.25f - (float) c.Peak(band)) * scale;
            const float y1 = (float) top + (1.25f - (float) c.Trough(band)) * scale;
            // At least one pixel, so that silence still shows as a line through the middle.
            g.fillRect(juce::Rectangle<float>((float) (x0 + (int) i), y0, 1.0f, juce::jmax(1.0f, y1 - y0)));
        }
    }
}

void WaveformColumns::drawRecords(juce::Graphics& g, IWaveFormThumbnail& thumbnail, double firstFrame,
                                  double framesPerPixel, juce::int64 length, int width, int height,
                                  std::vector<Envelope>& columns)
{
    const int framesPerRecord = thumbnail.getSourceSamplesPerThumbnailSample();
    // The caller's buffer is reused, so each column must be reset or old extremes would stay.
    columns.assign((size_t) juce::jmax(0, width), empty());
    {
        // Held only while merging; the painting below works on copies and doesn't keep the
        // analysing thread waiting.
        const juce::ScopedReadLock sl(thumbnail.getRecordLock());
        const int count = thumbnail.getNumRecords();
        auto envelopes = thumbnail.getEnvelopes();
        for (int x = 0; x < width; ++x)
        {
            const double f0 = firstFrame + x * framesPerPixel;
            const double f1 = f0 + framesPerPixel;
            // A length of 0 or less switches off the test against the end; the record count still
            // limits the reads.
            if (f1 <= 0.0 || (length > 0 && f0 >= (double) length))
                continue;
            const auto first = (juce::int64) std::floor(juce::jmax(0.0, f0) / framesPerRecord);
            // With 1024 frames per pixel and 512 per record, x 3 covers frames 3072 to 4096, so
            // records 6 and 7. The jmax keeps at least one record per column.
            const auto last = juce::jmax(first, (juce::int64) std::ceil(f1 / framesPerRecord) - 1);
            for (auto r = first; r <= last && r < count; ++r)
                merge(columns[(size_t) x], (*envelopes)[(int) r]);
        }
    }
    draw(g, columns, 0, 0, height);
}
} // namespace oc
