#pragma once

#include <oc_data/library/detail/Guarded.h>
#include <oc_data/media/ITrackMediaBuffer.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/Track.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace oc
{

/** The one implementation of a track medium.

    The positions, sizes, format facts, WritingHasFinished and Partial are written by the capture
    thread while decoder threads and the library thread read them, under the medium's read-write lock.
    Texts and counted references are copied in and out under a small lock of their own; the flags and
    numbers that have one writer at a time are atomics. */
class TrackMediaImpl : public TrackMedia
{
public:
    TrackMediaImpl(juce::ReferenceCountedObjectPtr<Radio> feed, const juce::String& filename,
                   const juce::String& contentType);
    ~TrackMediaImpl() override;

    void addListener(Listener* listener, kt::CallQueue& queue) override;
    void removeListener(Listener* listener) override;

    juce::int64 getTrackMediaID() const override { return trackMediaID.load(); }
    juce::File getFile() const override { return file; }
    juce::String getFilename() const override { return filename; }
    juce::String getContentType() const override { return contentType; }
    juce::int64 getStreamTag() const override { return streamTag.load(); }
    juce::int64 getStreamInOffset() const override { return streamInOffset.load(); }
    juce::int64 getPrimeOffset() const override;
    juce::int64 getInOffset() const override;
    juce::int64 getOutOffset() const override;
    juce::int64 getInSample() const override;
    juce::int64 getOutSample() const override;
    juce::int64 getLengthInFrames() const override;
    juce::int64 getFileSize() const override;
    bool getTrimmed() const override { return trimmed.load(); }
    int getPlayStatus() const override { return playStatus.load(); }
    juce::String getComments() const override;
    bool getAddedToPlaylist() const override { return addedToPlaylist.load(); }
    juce::Time getCreated() const override { return juce::Time(created.load()); }
    bool getWritingHasFinished() const override;
    double getLengthInSeconds() const override;
    bool getIsLiveStreaming() override { return filename.isEmpty(); }
    bool markedForDeletion() override;
    bool shouldBeDeleted() override;
    juce::ReferenceCountedObjectPtr<Radio> getFeed() const override;
    ITrack* getITrack() const override;
    juce::ReferenceCountedObjectPtr<IFileReader> createReader() override;
    juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() override;

    void setTrackMediaID(juce::int64 id) override { trackMediaID.store(id); }
    void setStreamTag(juce::int64 tag) override { streamTag.store(tag); }
    void setCreated(const juce::Time& time) override { created.store(time.toMilliseconds()); }
    void setStreamInOffset(juce::int64 offset) override { streamInOffset.store(offset); }
    void setTrimmed(bool value) override { trimmed.store(value); }
    void setPlayStatus(int status) override { playStatus.store(status); }
    void setAddedToPlaylist(bool value) override { addedToPlaylist.store(value); }
    void setDeleted(bool value) override { deleted.store(value); }
    void setPartial(bool value) override;
    void setPinned(bool value) override { pinned.store(value); }
    void setComments(const juce::String& comments) override;
    void setTrack(Track* track) override;
    void removeFiles() override;
    void fromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index) override;
    void toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index) override;
    void updateBegin(int primeFrames, juce::int64 inOffset) override;
    void updateBeginFromSamplePos(int primeFrames, juce::int64 sample) override;
    void updateEndFromSamplePos(juce::int64 sample) override;
    void setBegin(juce::int64 primeOffset, juce::int64 inOffset, juce::int64 inSample, int channels,
                  long sampleRate) override;
    void bytesWritten(size_t n) override;
    void finishWriting() override;
    void finishWriting(juce::int64 outOffset) override;
    void finishWriting(juce::int64 outOffset, juce::ReferenceCountedObjectPtr<IFrameIndex> index) override;
    void writeCueSheet(bool flag) override;

    /** The side file of the audio file with that extension ("sei", "env", "cue"). */
    juce::File getSideFile(const char* extension) const;
    /** The buffer while some reader or writer uses it, else null. */
    ITrackMediaBuffer::Lease getBuffer() const;

private:
    /** The values guarded by the read-write lock. */
    struct Positions
    {
        juce::int64 primeOffset = 0;
        juce::int64 inOffset = 0;
        juce::int64 inSample = 0;
        juce::int64 outOffset = 0;
        juce::int64 outSample = -1;
        juce::int64 fileSize = -1;
        juce::int64 lengthInFrames = -1;
        bool writingHasFinished = false;
        long sampleRate = 0;
        int numberOfChannels = 0;
        bool partial = false;

        double lengthInSeconds() const;
    };

    Positions readPositions() const;
    ITrackMediaBuffer::Lease acquireBuffer();
    bool isDueForDeletion(const Positions& p) const;
    void queueEnd(juce::int64 outOffset, juce::int64 outSample, juce::int64 lengthInFrames, bool finished);
    /** Fills the index from a scan of the whole audio file; false when no audio format was found. */
    bool scanInto(IFrameIndex& index) const;
    /** Stores the index beside the audio file and finishes the medium at outOffset by it. */
    void finishByIndex(juce::int64 outOffset, IFrameIndex& index);

    const juce::ReferenceCountedObjectPtr<Radio> feed;
    const juce::String filename;
    const juce::File file;
    const juce::String contentType;

    mutable std::mutex bufferMutex;
    std::weak_ptr<ITrackMediaBuffer> buffer;

    detail::Guarded<Track::Link> track;
    detail::Guarded<juce::String> comments;

    std::atomic<juce::int64> trackMediaID{0};
    std::atomic<bool> deleted{false};
    std::atomic<bool> trimmed{false};
    std::atomic<int> playStatus{0};
    std::atomic<bool> addedToPlaylist{false};
    std::atomic<bool> pinned{false};
    std::atomic<juce::int64> streamTag{0};
    std::atomic<juce::int64> streamInOffset{0};
    std::atomic<juce::int64> created{0};

    Positions positions;
    mutable kt::ReadWriteMutex lock;
    kt::Listeners<ITrackMedia::Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE(TrackMediaImpl)
};

} // namespace oc
