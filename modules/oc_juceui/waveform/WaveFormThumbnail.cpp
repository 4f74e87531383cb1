/*
 * Opens a track's recording, sets up a decoder for it and hands that to a data source which fills
 * the envelope records on the caller's thread. The constructor checks each step in turn and
 * creates the data source last, so a null data source means that setup failed. The getters rely on
 * this: without a data source they report zero records, finished and failed. Drawing takes the
 * record lock and reads no further than the published record count.
 */
#include <oc_juceui/waveform/WaveFormThumbnail.h>

#include <oc_juceui/waveform/EnvelopeDataSource.h>
#include <oc_juceui/waveform/WaveformColumns.h>

#include <oc_basics/files/FileReader.h>

namespace oc
{
namespace
{
/** The thumbnail behind the factory. */
class WaveFormThumbnailImpl : public WaveFormThumbnail
{
public:
    WaveFormThumbnailImpl(ITrackRef::Ptr ref, juce::TimeSliceThread& t, int samplesPerRecord)
        : trackRef(std::move(ref)),
          framesPerRecord(juce::jmax(1, samplesPerRecord)),
          thread(t),
          envelopes(IEnvelopeIndex::New())
    {
        auto media = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
        if (media == nullptr)
        {
            failureReason = "This track has no recording";
            // Like the other early returns, this leaves dataSource null, which hasFailed() and
            // isFinished() report as the final state.
            return;
        }
        const auto file = media->getFile();
        if (!file.existsAsFile())
        {
            failureReason = "The recording's file is missing";
            return;
        }
        reader = FileReader::Create(file);
        if (reader == nullptr || !reader->IsOpen())
        {
            failureReason = "The recording's file cannot be read";
            return;
        }
        decoder = Decoder::Create(media->getContentType(), reader);
        if (decoder == nullptr)
        {
            failureReason = "The recording's format is not supported";
            return;
        }
        if (!decoder->setup())
        {
            failureReason = "The recording's file cannot be read";
            return;
        }
        dataSource = std::make_unique<EnvelopeDataSource>(thread, decoder, envelopes, framesPerRecord);
    }

    ~WaveFormThumbnailImpl() override
    {
        // The data source leaves the thread before the decoder it reads from goes.
        dataSource.reset();
        decoder = nullptr;
        reader = nullptr;
    }

    double getSampleRate() override { return dataSource != nullptr ? dataSource->getSampleRate() : 0.0; }
    juce::int64 getLengthInFrames() override
    {
        return dataSource != nullptr ? dataSource->getLengthInFrames() : 0;
    }
    juce::int64 getNumSamplesFinished() override
    {
        return dataSource != nullptr ? dataSource->getFramesFinished() : 0;
    }

    void drawChannel(juce::Graphics& g, const juce::Rectangle<int>& area, double startTime, double endTime,
                     int, float) override
    {
        const double rate = getSampleRate();
        // Draws nothing until the format is known and the whole range up to endTime has been read.
        if (rate <= 0.0 || (juce::int64)(endTime * rate) > getNumSamplesFinished() || area.getWidth() <= 0)
            return;
        const juce::ScopedReadLock sl(getRecordLock());
        // The count is taken under the same lock as the reads, so each index below it stays valid
        // for the loop.
        const int count = getNumRecords();
        if (count == 0)
            return;
        // Start 1.0 s at 44100 Hz with 512 frames per record gives 44100 / 512, so record 86. An
        // area 100 pixels wide then shows records 86 to 185.
        const juce::int64 first = (juce::int64)(startTime * rate) / framesPerRecord;
        std::vector<Envelope> columns((size_t) area.getWidth());
        // The area's width sets how many records are shown, not endTime; columns beyond the last
        // record repeat it.
        for (int i = 0; i < area.getWidth(); ++i)
            columns[(size_t) i] = (*envelopes)[(int) juce::jmin<juce::int64>(first + i, count - 1)];
        WaveformColumns::draw(g, columns, area.getX(), area.getY(), area.getHeight());
    }

    IFileReader::Ptr getReader() override { return reader; }
    Decoder::Ptr getDecoder() override { return decoder; }
    IEnvelopeIndex::Ptr getEnvelopes() override { return envelopes; }
    juce::TimeSliceThread& getTimeSliceThread() override { return thread; }
    int getSourceSamplesPerThumbnailSample() override { return framesPerRecord; }

    int getNumRecords() override { return dataSource != nullptr ? dataSource->getNumRecords() : 0; }
    const juce::ReadWriteLock& getRecordLock() override
    {
        // Callers get a reference, so there must be a real lock even when no records will ever
        // exist.
        return dataSource != nullptr ? dataSource->getRecordLock() : noRecords;
    }
    // A failed setup counts as finished, so whoever polls for the end stops waiting.
    bool isFinished() override { return dataSource == nullptr || dataSource->isFinished(); }
    bool hasFailed() override { return dataSource == nullptr || dataSource->hasFailed(); }
    juce::String getFailureReason() override
    {
        // A failure during analysis has its own text; otherwise the reason is the one the
        // constructor stored.
        if (dataSource != nullptr && dataSource->hasFailed())
            return "The recording holds no sound that can be read";
        return failureReason;
    }

private:
    ITrackRef::Ptr trackRef;
    const int framesPerRecord;
    // Only referenced: the owner must keep the thread object alive for as long as this thumbnail.
    juce::TimeSliceThread& thread;
    IEnvelopeIndex::Ptr envelopes;
    IFileReader::Ptr reader;
    Decoder::Ptr decoder;
    std::unique_ptr<EnvelopeDataSource> dataSource;
    juce::String failureReason;
    juce::ReadWriteLock noRecords;
};
} // namespace

IWaveFormThumbnail::Ptr WaveFormThumbnail::New(ITrackRef::Ptr trackRef, juce::TimeSliceThread& thread,
                                               int sourceSamplesPerThumbnailSample)
{
    return new WaveFormThumbnailImpl(std::move(trackRef), thread, sourceSamplesPerThumbnailSample);
}
} // namespace oc
