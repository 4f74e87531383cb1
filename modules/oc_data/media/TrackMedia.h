#pragma once

#include <oc_data/media/ITrackMedia.h>
#include <oc_data/radio/Radio.h>

#include <kt_core/containers/LeakChecked.h>
#include <oc_basics/audio/IFrameIndex.h>
#include <oc_basics/db/Database.h>
#include <oc_basics/formats/FeedFormat.h>

#include <sqlite3.h>

namespace oc
{
class Track;

/** A track medium as the code that records, stores, trims and deletes it sees it. */
class TrackMedia : public ITrackMedia, public kt::LeakChecked<TrackMedia>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackMedia>;

    /** A new medium: positions 0, OutSample, FileSize and LengthInFrames -1, nothing finished.
        An empty file name makes a live feed, which keeps its bytes in memory. */
    static Ptr New(juce::ReferenceCountedObjectPtr<Radio> feed, const juce::String& filename,
                   const juce::String& contentType);

    /** A new file name under "medias" in the storage folder, made of the prefix, the time and the
        calling thread, reduced to a legal ASCII name and made unique; returned relative to the storage
        folder, as the medium stores it. Creates "medias" when it is missing. */
    static juce::String createUniqueFilename(const juce::String& prefix, FeedFormat::FeedFormatType format);

    virtual void setTrackMediaID(juce::int64 id) = 0;
    virtual void setStreamTag(juce::int64 tag) = 0;
    virtual void setCreated(const juce::Time& time) = 0;
    virtual void setStreamInOffset(juce::int64 offset) = 0;
    virtual void setTrimmed(bool trimmed) = 0;
    virtual void setPlayStatus(int status) = 0;
    virtual void setAddedToPlaylist(bool added) = 0;
    virtual void setDeleted(bool deleted) = 0;
    virtual void setPartial(bool partial) = 0;
    virtual void setPinned(bool pinned) = 0;
    virtual void setComments(const juce::String& comments) = 0;
    /** The owning track; the medium keeps only a link that reads null once the track is gone. */
    virtual void setTrack(Track* track) = 0;
    /** Deletes the audio file and its "sei", ".env" and "cue" side files; never touches the file
        system for a live feed. */
    virtual void removeFiles() = 0;
    /** Reads the row from the TrackMediaID column on, repairing rows of recordings that never
        finished; the medium is finished afterwards. [[ library_thread ]] */
    virtual void fromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index) = 0;
    /** Binds the twenty column values of the insert from `index` on; the track must be set. */
    virtual void toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index) = 0;
    /** Finds the in point's sample and priming offset for a recording that starts at a cut. */
    virtual void updateBegin(int primeFrames, juce::int64 inOffset) = 0;
    /** Moves the in point to a sample (a trim). */
    virtual void updateBeginFromSamplePos(int primeFrames, juce::int64 sample) = 0;
    /** Moves the out point to a sample (a trim). */
    virtual void updateEndFromSamplePos(juce::int64 sample) = 0;
    virtual void setBegin(juce::int64 primeOffset, juce::int64 inOffset, juce::int64 inSample, int channels,
                          long sampleRate) = 0;
    /** The recorder appended n bytes. Called for every network chunk. [[ any_thread ]] */
    virtual void bytesWritten(size_t n) = 0;
    /** A live feed ended. */
    virtual void finishWriting() = 0;
    /** The recording is complete up to outOffset: indexes the file and fixes the out point. */
    virtual void finishWriting(juce::int64 outOffset) = 0;
    virtual void finishWriting(juce::int64 outOffset, juce::ReferenceCountedObjectPtr<IFrameIndex> index) = 0;
    /** Writes the "cue" side file of a trimmed recording. */
    virtual void writeCueSheet(bool flag) = 0;
};

} // namespace oc
