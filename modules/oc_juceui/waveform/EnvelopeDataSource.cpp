/*
 * Turns one decoder's output into envelope records, a slice at a time. Each call of useTimeSlice
 * resumes where the last one stopped: first the scan, then one slice for initialise, then reading
 * records into a private batch that publish appends to the shared list under the write lock. Setup
 * must precede reading, because it sizes the buffer and creates the analyser. When no further full
 * record can be read, finish publishes the rest and ends the work.
 */
#include <oc_juceui/waveform/EnvelopeDataSource.h>

#include <oc_core/audio/detail/CurrentThreadPriority.h>

#include <cstring>
#include <limits>

namespace oc
{
namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

EnvelopeDataSource::EnvelopeDataSource(juce::TimeSliceThread& t, Decoder::Ptr d, IEnvelopeIndex::Ptr e,
                                       int sourceSamplesPerRecord)
    : thread(t),
      decoder(std::move(d)),
      envelopes(std::move(e)),
      framesPerRecord(juce::jmax(1, sourceSamplesPerRecord))
{
    // The thread may call useTimeSlice before this constructor returns, so registering has to stay
    // its last step.
    thread.addTimeSliceClient(this, 0);
}

EnvelopeDataSource::~EnvelopeDataSource()
{
    thread.removeTimeSliceClient(this);
}

int EnvelopeDataSource::useTimeSlice()
{
    // A negative result takes this client off the thread; 0 asks for another slice as soon as
    // possible.
    if (finished.load())
        return -1;
    if (!initialised)
    {
        // JUCE's Linux threads ignore the priority they are started with; only the thread itself can lower
        // it, so analysis never competes with playback or the user interface.
        setCurrentThreadPriority(1);
    }
    const double deadline = now() + sliceMilliseconds;
    if (!scanned && !scanSlice(deadline))
        return 0;
    if (!initialised)
    {
        initialise();
        return 0;
    }

    // The time is checked between records only, so a slice can outlast its deadline by the record
    // in progress.
    while (!thread.threadShouldExit() && now() < deadline)
    {
        if (!readRecord())
        {
            finish();
            break;
        }
    }
    publish();
    return finished.load() ? -1 : 0;
}

bool EnvelopeDataSource::scanSlice(double deadline)
{
    if (!scanStarted && decoder->FormatDetected())
        decoder->Seek(0);
    scanStarted = true;
    while (!thread.threadShouldExit() && now() < deadline)
    {
        if (!decoder->Scan())
        {
            scanned = true;
            return true;
        }
    }
    return false;
}

void EnvelopeDataSource::initialise()
{
    double rate = 44100.0;
    if (decoder->FormatDetected())
    {
        lengthInFrames = decoder->LengthInFrames();
        rate = (double) decoder->SampleRate();
        channels = juce::jmax(1, decoder->NumberOfChannels());
        decoder->Seek(0);
    }
    bytesPerSample = juce::jmax(1, (int) (decoder->BitsPerSample() / 8));
    analyser = std::make_unique<WaveFormAnalyzer>((int) rate, framesPerRecord, 1);
    buffer.assign((size_t) (framesPerRecord * channels), 0.0f);
    {
        // The whole list is reserved at once: growing it by doubling would briefly hold twice the records.
        const juce::ScopedWriteLock sl(recordLock);
        // 441000 frames at 512 per record reserve 862 entries, one more than the 861 full records;
        // the cap keeps the count within int.
        envelopes->Reserve((int) juce::jmin<juce::int64>(lengthInFrames.load() / framesPerRecord + 1,
                                                         std::numeric_limits<int>::max() / 2));
    }
    sampleRate = rate;
    initialised = true;
}

bool EnvelopeDataSource::readRecord()
{
    // bufferFill counts samples over all channels, pendingFrames counts frames. With 512 frames
    // per record, a block of 1152 frames fills two records and leaves 128 for the third, which
    // then decodes again.
    while (bufferFill < (juce::int64) framesPerRecord * channels)
    {
        if (pendingFrames == 0)
        {
            juce::uint8* data = nullptr;
            size_t bytes = 0;
            if (!decoder->Decode(&data, &bytes))
                return false;
            // This points into the decoder's block, which must stay readable across slices until
            // its frames are used up; Decode is not called again before that.
            pending = data;
            pendingFrames = bytes / (size_t) (channels * bytesPerSample);
            if (pendingFrames == 0)
                return false;
        }
        const auto wanted = (juce::uint64) framesPerRecord - (juce::uint64)(bufferFill / channels);
        const auto take = juce::jmin(wanted, pendingFrames);
        std::memcpy(buffer.data() + bufferFill, pending, (size_t) take * (size_t) channels * sizeof(float));
        pending += take * (juce::uint64) channels * (juce::uint64) bytesPerSample;
        pendingFrames -= take;
        bufferFill += (juce::int64) take * channels;
    }
    analyser->Process(channels, buffer.data(), (size_t) framesPerRecord);
    bufferFill = 0;
    Envelope e;
    for (int band = 0; band < Envelope::eNumBands; ++band)
    {
        e.Peak(band, analyser->EnvelopePeak(band));
        e.Trough(band, analyser->EnvelopeTrough(band));
    }
    batch.push_back(e);
    samplePeak = analyser->SamplePeak();
    framesFinished += framesPerRecord;
    return true;
}

void EnvelopeDataSource::publish()
{
    if (batch.empty())
        return;
    // Records are gathered without the lock, so readers wait only for this short append.
    const juce::ScopedWriteLock sl(recordLock);
    for (const auto& e : batch)
        envelopes->Append(e);
    envelopes->SamplePeak(samplePeak);
    numRecords = (int) envelopes->Size();
    batch.clear();
}

void EnvelopeDataSource::finish()
{
    // An incomplete last record is counted but never analysed.
    framesFinished += bufferFill / channels;
    bufferFill = 0;
    publish();
    // A file shorter than one record yields no records but still has frames, so it does not count
    // as failed.
    if (numRecords.load() == 0 && framesFinished.load() == 0)
        failed = true;
    // Set last, so that whoever sees finished also finds the last batch, the frame count and
    // failed settled.
    finished = true;
}
} // namespace oc
