/*
 * Builds a waveform bitmap and its column envelopes from a thumbnail while that is still being
 * read. The time-slice thread runs useTimeSlice, which sizes the image once the length is known,
 * merges new records into columns and redraws just the columns touched. It raises version after
 * each change; a timer polls version and finished and calls the listeners, so they are not called
 * from the slice thread. The lock guards the columns and the bitmap, which the getters read from
 * other threads.
 */
#include <oc_juceui/waveform/AudioThumbnailImage.h>

#include <oc_juceui/waveform/WaveformColumns.h>

namespace oc
{
AudioThumbnailImage::AudioThumbnailImage(juce::TimeSliceThread& t, IWaveFormThumbnail::Ptr th, int spp)
    : thread(t), thumbnail(std::move(th)), samplesPerPixel(juce::jmax(1, spp))
{
    triggerWaveformRefresh();
}

AudioThumbnailImage::~AudioThumbnailImage()
{
    // Removal waits for a slice that is running, so none can touch the members once it returns.
    thread.removeTimeSliceClient(this);
    stopTimer();
}

void AudioThumbnailImage::triggerWaveformRefresh()
{
    // With the client off the thread, the progress fields can be reset without a slice working on
    // them. It goes back only after the listeners have heard of the reset.
    thread.removeTimeSliceClient(this);
    {
        const juce::ScopedLock sl(lock);
        columns.clear();
        expectedRecords = 0;
        bitmap = juce::Image(juce::Image::RGB, 1, 1, true);
        recordsTaken = 0;
        renderedTime = 0.0;
        finished = false;
        ++version;
    }
    listeners.call([this](Listener& l) { l.imageChanged(this); });
    thread.addTimeSliceClient(this, 0);
    // The raised version makes this call report the cleared image now instead of after the first
    // 100 ms.
    timerCallback();
    startTimer(100);
}

void AudioThumbnailImage::setBackgroundColour(const juce::Colour& colour)
{
    background = colour;
    // The colour is painted into the bitmap together with the waveform, so a new one means
    // rebuilding from the first record.
    triggerWaveformRefresh();
}

bool AudioThumbnailImage::createColumns()
{
    // A false result means not yet: useTimeSlice tries again 20 ms later.
    const double rate = thumbnail->getSampleRate();
    if (rate <= 0.0)
        return false;
    juce::int64 length = thumbnail->getLengthInFrames();
    if (length <= 0)
    {
        // Without a known length the image can only be sized once everything readable is read.
        if (!thumbnail->isFinished())
            return false;
        length = (juce::int64) thumbnail->getNumRecords() * thumbnail->getSourceSamplesPerThumbnailSample();
    }
    // Rounded up so that a partial last record counts: 1000 frames at 256 per record give 4. The
    // column count below rounds down instead: 1000000 frames at 512 per pixel give 1953, if the
    // cap allows.
    const juce::int64 records =
        juce::jmax<juce::int64>(1, (length + thumbnail->getSourceSamplesPerThumbnailSample() - 1) /
                                       thumbnail->getSourceSamplesPerThumbnailSample());
    // One column per samplesPerPixel frames, but never more than the cap: the bitmap's memory no longer
    // grows with the recording's length.
    const int width =
        (int) juce::jlimit<juce::int64>(1, maxColumns, juce::jmax<juce::int64>(1, length / samplesPerPixel));
    const juce::ScopedLock sl(lock);
    expectedRecords = records;
    lengthInSeconds = (double) length / rate;
    columns.assign((size_t) width, WaveformColumns::empty());
    bitmap = juce::Image(juce::Image::RGB, width, imageHeight, false);
    juce::Graphics(bitmap).fillAll(background);
    return true;
}

int AudioThumbnailImage::useTimeSlice()
{
    // A negative result takes the client off the thread until the next refresh adds it again.
    if (finished.load())
        return -1;
    // A failed thumbnail ends the work even if no columns were ever made, so listeners still hear
    // that it finished.
    if (thumbnail->hasFailed() && thumbnail->isFinished())
    {
        finished = true;
        ++version;
        return -1;
    }
    {
        bool created;
        {
            const juce::ScopedLock sl(lock);
            created = !columns.empty();
        }
        if (!created && !createColumns())
            return 20;
    }

    // Read before the count, so that a record count taken afterwards is complete when this says finished.
    const bool thumbnailDone = thumbnail->isFinished();
    const int available = thumbnail->getNumRecords();
    if (available > recordsTaken)
    {
        int first = 0, last = 0;
        {
            auto envelopes = thumbnail->getEnvelopes();
            // The record lock keeps the envelopes steady while they are read. It is taken before
            // the image's own lock; taking both in the opposite order elsewhere could deadlock.
            const juce::ScopedReadLock rl(thumbnail->getRecordLock());
            const juce::ScopedLock sl(lock);
            const auto width = (juce::int64) columns.size();
            const auto columnOf = [&](juce::int64 record)
            {
                // Spreads the expected records evenly over the columns: with 4000 records and 1000
                // columns, record 10 goes to column 2. Records beyond the expected number gather
                // in the last column.
                return (int) juce::jmin<juce::int64>(
                    width - 1, record * width / juce::jmax<juce::int64>(1, expectedRecords));
            };
            // This column may already hold records from an earlier slice; merging adds to them,
            // and the whole column is redrawn.
            first = columnOf(recordsTaken);
            last = columnOf(available - 1);
            for (int i = recordsTaken; i < available; ++i)
                WaveformColumns::merge(columns[(size_t) columnOf(i)], (*envelopes)[i]);
        }
        recordsTaken = available;
        renderColumns(first, last);
        renderedTime = (double) recordsTaken * thumbnail->getSourceSamplesPerThumbnailSample() /
                       thumbnail->getSampleRate();
        ++version;
    }
    if (thumbnailDone && recordsTaken >= available)
    {
        finished = true;
        ++version;
        return -1;
    }
    return available > recordsTaken ? 0 : 20;
}

void AudioThumbnailImage::renderColumns(int first, int last)
{
    const juce::ScopedLock sl(lock);
    // Both ends are inclusive, hence the extra 1 here and in the width of the cleared strip.
    std::vector<Envelope> part(columns.begin() + first, columns.begin() + last + 1);
    juce::Graphics g(bitmap);
    g.setColour(background);
    g.fillRect(first, 0, last - first + 1, bitmap.getHeight());
    WaveformColumns::draw(g, part, first, 0, bitmap.getHeight());
}

juce::Image AudioThumbnailImage::getImageAtTime(double startSeconds, double spanSeconds) const
{
    const juce::ScopedLock sl(lock);
    if (lengthInSeconds <= 0.0 || spanSeconds <= 0.0)
        return {};
    // A 2000 pixel bitmap for 100 seconds has 20 pixels per second, so 5 seconds from second 10
    // are the 100 pixels from x 200. A span reaching past either end yields a narrower image, and
    // one wholly outside yields a null image.
    const double perSecond = bitmap.getWidth() / lengthInSeconds;
    const int x = juce::roundToInt(startSeconds * perSecond);
    const int w = juce::jmax(0, juce::roundToInt(spanSeconds * perSecond));
    const auto area = juce::Rectangle<int>(x, 0, w, bitmap.getHeight()).getIntersection(bitmap.getBounds());
    if (area.isEmpty())
        return {};
    // The copy has pixels of its own, so later slices drawing into the bitmap do not change what
    // the caller holds.
    return bitmap.getClippedImage(area).createCopy();
}

void AudioThumbnailImage::getOverviewColumns(int width, std::vector<Envelope>& out) const
{
    // The result has the requested width even before any column exists; its entries are then
    // empty.
    out.assign((size_t) juce::jmax(0, width), WaveformColumns::empty());
    const juce::ScopedLock sl(lock);
    const auto n = (juce::int64) columns.size();
    if (n == 0 || width <= 0)
        return;
    for (juce::int64 x = 0; x < width; ++x)
    {
        const auto from = x * n / width;
        // Each output column covers at least one source column. Ten columns shrunk to 4 are
        // grouped as 0-1, 2-4, 5-6 and 7-9; 2 stretched to 4 repeat each one twice.
        const auto to = juce::jmax(from + 1, (x + 1) * n / width);
        for (auto c = from; c < to && c < n; ++c)
            if (!WaveformColumns::isEmpty(columns[(size_t) c]))
                WaveformColumns::merge(out[(size_t) x], columns[(size_t) c]);
    }
}

int AudioThumbnailImage::getNumColumns() const
{
    const juce::ScopedLock sl(lock);
    return (int) columns.size();
}

void AudioThumbnailImage::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener);
}

void AudioThumbnailImage::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void AudioThumbnailImage::timerCallback()
{
    const int v = version.load();
    const bool done = finished.load();
    // Several slices between two ticks are reported as a single update.
    if (v != versionHeard)
    {
        versionHeard = v;
        listeners.call([this](Listener& l) { l.imageUpdated(this); });
    }
    if (done)
    {
        listeners.call([this](Listener& l) { l.imageFinished(this); });
        stopTimer();
    }
}
} // namespace oc
