#pragma once

#include <oc_basics/files/IFileReader.h>
#include <oc_basics/files/IFileWriter.h>

#include <juce_core/juce_core.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
class ITrack;
class Radio;

/** One recording of a song, or one live feed of a station: its audio file, the byte and sample
    positions of its in and out points, format facts and state flags, as readers see it.

    Playback opens readers on a medium and listens to its changes while the recorder still writes it;
    code that changes a medium works on oc::TrackMedia. */
class ITrackMedia : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackMedia>;

    /** Hears of a medium's changes. Every event is queued to the call queue the listener registered
        with, never called directly. */
    class Listener
    {
    public:
        virtual void onTrackMediaBeginChanged(juce::ReferenceCountedObjectPtr<ITrackMedia> media,
                                              juce::int64 primeOffset, juce::int64 inOffset,
                                              juce::int64 inSample, long sampleRate)
        {
        }
        virtual void onTrackMediaEndChanged(juce::ReferenceCountedObjectPtr<ITrackMedia> media,
                                            juce::int64 outOffset, juce::int64 outSample,
                                            juce::int64 lengthInFrames, bool finished)
        {
        }
        virtual void onTrackMediaWrite(juce::ReferenceCountedObjectPtr<ITrackMedia> media, juce::int64 bytes,
                                       juce::int64 outOffset)
        {
        }
    };

    ~ITrackMedia() override = default;

    /** Registers the listener and queues to it alone the current begin and end values.
        [[ any_thread ]] */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;

    virtual juce::int64 getTrackMediaID() const = 0;
    /** The absolute audio file; not set for a live feed. */
    virtual juce::File getFile() const = 0;
    /** The name as stored: relative to the storage folder unless absolute; empty for a live feed. */
    virtual juce::String getFilename() const = 0;
    virtual juce::String getContentType() const = 0;
    virtual juce::int64 getStreamTag() const = 0;
    virtual juce::int64 getStreamInOffset() const = 0;
    virtual juce::int64 getPrimeOffset() const = 0;
    virtual juce::int64 getInOffset() const = 0;
    virtual juce::int64 getOutOffset() const = 0;
    virtual juce::int64 getInSample() const = 0;
    /** -1 while unknown. */
    virtual juce::int64 getOutSample() const = 0;
    /** -1 while unknown. */
    virtual juce::int64 getLengthInFrames() const = 0;
    /** -1 while unknown. */
    virtual juce::int64 getFileSize() const = 0;
    virtual bool getTrimmed() const = 0;
    virtual int getPlayStatus() const = 0;
    virtual juce::String getComments() const = 0;
    virtual bool getAddedToPlaylist() const = 0;
    virtual juce::Time getCreated() const = 0;
    virtual bool getWritingHasFinished() const = 0;
    /** Seconds between the in and out points; 0 while either or the sample rate is unknown. */
    virtual double getLengthInSeconds() const = 0;
    /** True for a live feed, which has no file. */
    virtual bool getIsLiveStreaming() = 0;
    /** Whether the medium is due to go (deleted, partial or too short), unless pinned. */
    virtual bool markedForDeletion() = 0;
    /** As markedForDeletion, but only for a finished medium. */
    virtual bool shouldBeDeleted() = 0;
    virtual juce::ReferenceCountedObjectPtr<Radio> getFeed() const = 0;
    /** The owning track; null when it has none or it is gone. */
    virtual ITrack* getITrack() const = 0;
    /** A reader over the medium's bytes, which may still be growing. [[ any_thread ]] */
    virtual juce::ReferenceCountedObjectPtr<IFileReader> createReader() = 0;
    /** A writer that appends to the medium's bytes. [[ any_thread ]] */
    virtual juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() = 0;
};

} // namespace oc
