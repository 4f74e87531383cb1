#pragma once

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/IEnvelopeIndex.h>
#include <oc_basics/files/IFileReader.h>
#include <oc_data/tracks/ITrackRef.h>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace oc
{
/** The waveform of one recorded track: its file decoded and analysed, on a time-slice thread the caller
    owns, into envelope records of a fixed number of source frames each, which views draw as they grow.

    Records are appended on the time-slice thread; any other thread reads them under getRecordLock()'s
    read lock and only up to getNumRecords(). The numeric getters may be called from any thread.
*/
class IWaveFormThumbnail : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IWaveFormThumbnail>;

    ~IWaveFormThumbnail() override = default;

    /** 0 until the file's format is known. */
    virtual double getSampleRate() = 0;
    virtual juce::int64 getLengthInFrames() = 0;
    /** Source frames read so far. */
    virtual juce::int64 getNumSamplesFinished() = 0;
    /** Draws the records from startTime on, one column per record, into area; nothing when the range is not
        analysed yet. The channel and the zoom have no effect. */
    virtual void drawChannel(juce::Graphics& g, const juce::Rectangle<int>& area, double startTime,
                             double endTime, int channel, float zoom) = 0;
    virtual IFileReader::Ptr getReader() = 0;
    virtual Decoder::Ptr getDecoder() = 0;
    virtual IEnvelopeIndex::Ptr getEnvelopes() = 0;
    virtual juce::TimeSliceThread& getTimeSliceThread() = 0;
    virtual int getSourceSamplesPerThumbnailSample() = 0;

    /** Records that may be read (the list itself may hold a few more being added). */
    virtual int getNumRecords() = 0;
    virtual const juce::ReadWriteLock& getRecordLock() = 0;
    /** The whole file is analysed (or analysis failed): no record will follow. */
    virtual bool isFinished() = 0;
    /** No waveform can be made; getFailureReason() says why (an untranslated text). */
    virtual bool hasFailed() = 0;
    virtual juce::String getFailureReason() = 0;
};

class WaveFormThumbnail : public IWaveFormThumbnail
{
public:
    /** [[ message_thread ]] Starts working as soon as the thread runs. A track without a readable
        recording gives a thumbnail that has failed at once. */
    static Ptr New(ITrackRef::Ptr trackRef, juce::TimeSliceThread& thread,
                   int sourceSamplesPerThumbnailSample);
};
} // namespace oc
