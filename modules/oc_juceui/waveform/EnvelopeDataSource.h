#pragma once

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/IEnvelopeIndex.h>
#include <oc_basics/audio/WaveFormAnalyzer.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

namespace oc
{
/** Decodes and analyses one file into envelope records on a time-slice thread, in slices of a few
    milliseconds that each end early when the thread is asked to stop, so that the thread's other clients
    and whoever closes the thread never wait long.

    Runs on its thread only; the results are read through the atomic getters and, under the record lock's
    read lock, through the envelope list.
*/
class EnvelopeDataSource : public juce::TimeSliceClient
{
public:
    EnvelopeDataSource(juce::TimeSliceThread& thread, Decoder::Ptr decoder, IEnvelopeIndex::Ptr envelopes,
                       int sourceSamplesPerRecord);
    /** Leaves the thread, waiting for a running slice to return. */
    ~EnvelopeDataSource() override;

    int useTimeSlice() override;

    double getSampleRate() const { return sampleRate.load(); }
    juce::int64 getLengthInFrames() const { return lengthInFrames.load(); }
    juce::int64 getFramesFinished() const { return framesFinished.load(); }
    int getNumRecords() const { return numRecords.load(); }
    bool isFinished() const { return finished.load(); }
    bool hasFailed() const { return failed.load(); }
    const juce::ReadWriteLock& getRecordLock() const { return recordLock; }

    /** Longest stretch of work in one slice. */
    static constexpr double sliceMilliseconds = 15.0;

private:
    bool scanSlice(double deadline);
    void initialise();
    /** Collects one record's frames; false when the decoder has no more. */
    bool readRecord();
    void publish();
    void finish();

    juce::TimeSliceThread& thread;
    Decoder::Ptr decoder;
    IEnvelopeIndex::Ptr envelopes;
    const int framesPerRecord;

    std::atomic<juce::int64> lengthInFrames{0};
    std::atomic<juce::int64> framesFinished{0};
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> numRecords{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> failed{false};
    juce::ReadWriteLock recordLock;

    bool scanStarted = false;
    bool scanned = false;
    bool initialised = false;
    int channels = 2;
    int bytesPerSample = 4;
    std::unique_ptr<WaveFormAnalyzer> analyser;
    const juce::uint8* pending = nullptr;
    juce::uint64 pendingFrames = 0;
    juce::int64 bufferFill = 0;
    std::vector<float> buffer;
    std::vector<Envelope> batch;
    float samplePeak = 0.0f;
};
} // namespace oc
