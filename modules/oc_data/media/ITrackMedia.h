#pragma once

#include <oc_basics/audio/IFrameIndex.h>
#include <oc_basics/files/IFileReader.h>
#include <oc_basics/files/IFileWriter.h>

#include <juce_core/juce_core.h>

struct sqlite3_stmt;

namespace kt
{
class CallQueue;
}

namespace oc
{
class Database;
class ITrack;
class Radio;
class Track;

/** One recording of a song (or one live feed of a station) with everything needed to play it: the audio
    file, the byte and sample positions of its in and out points, the decoder's priming position, format
    facts, state flags and the listeners that must hear when the positions change.

    Readers of a medium hold this interface; code that changes a medium holds or casts to TrackMedia.
*/
class ITrackMedia : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackMedia>;

    /** Hears a medium's position changes. Every event is queued to the call queue given at registration,
        never called directly. */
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

    /** [[ any_thread ]] Registers, then queues to this listener alone the current begin and end. */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removeListener(Listener* listener) = 0;

    virtual juce::int64 getTrackMediaID() const = 0;
    virtual juce::File getFile() const = 0;
    virtual juce::String getFilename() const = 0;
    virtual juce::String getContentType() const = 0;
    virtual juce::int64 getStreamTag() const = 0;
    virtual juce::int64 getStreamInOffset() const = 0;
    virtual juce::int64 getPrimeOffset() const = 0;
    virtual juce::int64 getInOffset() const = 0;
    virtual juce::int64 getOutOffset() const = 0;
    virtual juce::int64 getInSample() const = 0;
    virtual juce::int64 getOutSample() const = 0;
    virtual juce::int64 getLengthInFrames() const = 0;
    virtual juce::int64 getFileSize() const = 0;
    virtual bool getTrimmed() const = 0;
    virtual int getPlayStatus() const = 0;
    virtual juce::String getComments() const = 0;
    virtual bool getAddedToPlaylist() const = 0;
    virtual juce::Time getCreated() const = 0;
    virtual bool getWritingHasFinished() const = 0;
    virtual double getLengthInSeconds() const = 0;
    virtual bool getIsLiveStreaming() = 0;
    virtual bool markedForDeletion() = 0;
    virtual bool shouldBeDeleted() = 0;
    virtual juce::ReferenceCountedObjectPtr<Radio> getFeed() const = 0;
    virtual ITrack* getITrack() const = 0;
    virtual juce::ReferenceCountedObjectPtr<IFileReader> createReader() = 0;
    virtual juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() = 0;
    virtual void setTrackMediaID(juce::int64 id) = 0;
    virtual void setStreamTag(juce::int64 tag) = 0;
    virtual void setCreated(const juce::Time& created) = 0;
    virtual void setStreamInOffset(juce::int64 offset) = 0;
    virtual void setTrimmed(bool trimmed) = 0;
    virtual void setPlayStatus(int status) = 0;
    virtual void setAddedToPlaylist(bool added) = 0;
    virtual void setDeleted(bool deleted) = 0;
    virtual void setPartial(bool partial) = 0;
    virtual void setPinned(bool pinned) = 0;
    virtual void setComments(const juce::String& comments) = 0;
    virtual void setTrack(Track* track) = 0;
    virtual void removeFiles() = 0;
    virtual void fromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* statement,
                        int& index) = 0;
    virtual void toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* statement, int& index) = 0;
    virtual void updateBegin(int primeFrames, juce::int64 inOffset) = 0;
    virtual void updateBeginFromSamplePos(int primeFrames, juce::int64 sample) = 0;
    virtual void updateEndFromSamplePos(juce::int64 sample) = 0;
    virtual void setBegin(juce::int64 primeOffset, juce::int64 inOffset, juce::int64 inSample, int channels,
                          long sampleRate) = 0;
    virtual void bytesWritten(size_t n) = 0;
    virtual void finishWriting() = 0;
    virtual void finishWriting(juce::int64 outOffset) = 0;
    virtual void finishWriting(juce::int64 outOffset, juce::ReferenceCountedObjectPtr<IFrameIndex> index) = 0;
    virtual void writeCueSheet(bool flag) = 0;
};
} // namespace oc
