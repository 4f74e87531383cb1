#pragma once

#include <oc_data/library/Artist.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <oc_basics/db/Database.h>
#include <oc_basics/files/IFileReader.h>
#include <oc_basics/formats/FeedFormat.h>

#include <juce_core/juce_core.h>

#include <memory>

namespace oc
{
class FileWriter;

/** The mobile layer's record of one recorded song: its audio file below the storage folder, the cut
    points inside that file, its tags, the station it came from and the flags that decide whether it is
    kept. Shared by reference count between playlists, queues and services; when the last reference goes
    and the media may be deleted, its files go with it.

    The cut points and the writing state are guarded by the record's lock (a recorder thread writes
    them while others read); every other field belongs to the thread that owns the record.

    -1 in FileSize, OutSample or LengthInFrames means "not known yet" (a recording still in progress):
    such a media is never deleted or purged. */
class Media : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Media>;

    /** Observer of the cut points; events are always queued on the listener's call queue. */
    class Listener
    {
    public:
        virtual void onMediaBeginChanged(Ptr media, juce::int64 primeOffset, juce::int64 inOffset,
                                         juce::int64 inSample, long sampleRate) = 0;
        virtual void onMediaWrite(Ptr media, juce::int64 bytes) = 0;
        virtual void onMediaEndChanged(Ptr media, juce::int64 outOffset, juce::int64 outSample,
                                       juce::int64 lengthInFrames, bool finished) = 0;

    protected:
        ~Listener() = default;
    };

    Media();
    Media(const juce::String& filename, const juce::String& contentType);
    Media(const juce::String& filename, const juce::String& contentType, juce::int64 offset);
    Media(const juce::String& filename, const juce::String& contentType, juce::int64 inOffset,
          juce::int64 outOffset);
    Media(const juce::String& filename, const juce::String& contentType, juce::int64 inOffset,
          juce::int64 outOffset, bool finished);
    /** Completes an open file silently, then removes the files when the media is deletable. */
    ~Media() override;

    //==============================================================================================
    // Guarded values: read under the lock, changed only by SetBegin, Write and FromDB. [[ any_thread ]]
    juce::int64 PrimeOffset() const;
    juce::int64 InOffset() const;
    juce::int64 InSample() const;
    juce::int64 OutOffset() const;
    juce::int64 OutSample() const;
    juce::int64 FileSize() const;
    juce::int64 LengthInFrames() const;
    juce::int64 SampleRate() const;
    bool WritingHasFinished() const;

    //==============================================================================================
    juce::int64 MediaID() const { return mediaID; }
    void MediaID(juce::int64 value) { mediaID = value; }
    juce::int64 StreamTag() const { return streamTag; }
    void StreamTag(juce::int64 value) { streamTag = value; }
    juce::int64 StreamInOffset() const { return streamInOffset; }
    void StreamInOffset(juce::int64 value) { streamInOffset = value; }
    juce::int64 SourceFeedID() const { return sourceFeedID; }
    void SourceFeedID(juce::int64 value) { sourceFeedID = value; }
    const juce::String& Filename() const { return filename; }
    void Filename(const juce::String& value) { filename = value; }
    const juce::String& SourceFeedName() const { return sourceFeedName; }
    void SourceFeedName(const juce::String& value) { sourceFeedName = value; }
    const juce::String& SourceFeedHomepage() const { return sourceFeedHomepage; }
    void SourceFeedHomepage(const juce::String& value) { sourceFeedHomepage = value; }
    const juce::String& ContentType() const { return contentType; }
    void ContentType(const juce::String& value) { contentType = value; }
    Artist::Ptr MediaArtist() const { return artist; }
    void MediaArtist(Artist::Ptr value) { artist = std::move(value); }
    const juce::String& Album() const { return album; }
    void Album(const juce::String& value) { album = value; }
    const juce::String& Title() const { return title; }
    void Title(const juce::String& value) { title = value; }
    int Year() const { return year; }
    void Year(int value) { year = value; }
    int TrackNumber() const { return trackNumber; }
    void TrackNumber(int value) { trackNumber = value; }
    int TrackCount() const { return trackCount; }
    void TrackCount(int value) { trackCount = value; }
    const juce::String& MusicBrainzAlbumID() const { return musicBrainzAlbumID; }
    void MusicBrainzAlbumID(const juce::String& value) { musicBrainzAlbumID = value; }
    const juce::String& MusicBrainzTitleID() const { return musicBrainzTitleID; }
    void MusicBrainzTitleID(const juce::String& value) { musicBrainzTitleID = value; }
    const juce::Time& LastPlayed() const { return lastPlayed; }
    void LastPlayed(const juce::Time& value) { lastPlayed = value; }
    bool SyncedWithDropbox() const { return syncedWithDropbox; }
    void SyncedWithDropbox(bool value) { syncedWithDropbox = value; }
    bool NeedMusicBrainzSearch() const { return needMusicBrainzSearch; }
    void NeedMusicBrainzSearch(bool value) { needMusicBrainzSearch = value; }
    bool PartialTrack() const { return partialTrack; }
    void PartialTrack(bool value) { partialTrack = value; }
    bool Pinned() const { return pinned; }
    /** Pinning clears PartialTrack and Deleted. */
    void Pinned(bool value);
    bool Deleted() const { return deleted; }
    /** Deleting clears Pinned. */
    void Deleted(bool value);

    /** Equal file names. */
    bool operator==(const Media& other) const { return filename == other.filename; }

    //==============================================================================================
    /** Filename itself when absolute, else below the storage folder. */
    juce::File AbsoluteFilename() const;
    /** The size of the audio file on disk now. */
    juce::int64 LengthInBytes() const;
    /** (OutSample - InSample) / SampleRate; 0 while the cut points or the rate are not known. */
    double LengthInSeconds() const;
    /** "mm:ss" of LengthInSeconds, empty while that is 0. */
    juce::String LengthInSecondsString() const;
    /** Minutes (modulo 60) and seconds, two digits each: hours are not shown. */
    static juce::String SecondsString(double seconds);
    /** "Artist - Title", or the one of them that is not empty. */
    juce::String ToShortTitle() const;
    /** The text a playlist filter searches: artist, album, title and station run together. */
    juce::String ToSearchString() const;
    /** The name the song's file gets outside the storage folder: the short title with the format's
        extension, made a legal single file name. */
    juce::String PublicFilename() const;
    bool Tagged() const;
    /** Finished and not pinned. */
    bool Purgeable() const;
    /** Finished. */
    bool Syncable() const;
    bool MarkedForDeletion() const;
    /** Whether the media's files may be removed; see the class comment for unfinished recordings. */
    bool Deletable() const;

    juce::File AbsoluteSlideshowPortraitImagePath() const;
    juce::File AbsoluteSlideshowLandscapeImagePath() const;
    juce::File AbsoluteNowPlayingImagePath() const;
    juce::File AbsolutePlaylistImagePath() const;

    /** A new file name "medias/<unique>.<ext>" relative to the storage folder, naming no existing file;
        creates the folder "medias". */
    static juce::String CreateUniqueFilename(FeedFormat::FeedFormatType format);

    //==============================================================================================
    /** Opens the audio file for appending; replaces a writer already held. */
    bool OpenWrite();
    /** Appends bytes and moves the out point on; requires OpenWrite. [[ writer_thread ]] */
    void Write(const juce::uint8* data, size_t count);
    /** Closes the writer and tells the listeners the file ends at endOffset. */
    void CloseWrite(juce::int64 endOffset);
    void CloseWrite();
    void SetBegin(juce::int64 primeOffset, juce::int64 inOffset, juce::int64 inSample, long sampleRate);
    /** Stores the end of a finished recording (the values a row holds as -1 until then), marks writing
        finished and tells the listeners. */
    void SetEnd(juce::int64 outOffset, juce::int64 outSample, juce::int64 lengthInFrames,
                juce::int64 fileSize);

    IFileReader::Ptr CreateReader() const;
    /** A reader of the byte range, already opened. */
    IFileReader::Ptr CreateReader(juce::int64 begin, juce::int64 end) const;
    /** Copies the song (InOffset to OutOffset) into target; false when it could not be written. */
    bool CopyFile(const juce::File& target) const;
    /** Deletes the audio file, its side files and its pictures; missing files are skipped. */
    void RemoveFiles() const;

    void AddListener(Listener* listener, kt::CallQueue* queue);
    void RemoveListener(Listener* listener);

    /** Fills the record from a row of the media select list (then the artist's columns), from column on. */
    void FromDB(Database::Ptr database, sqlite3_stmt* stmt, int& column);

private:
    void Init(const juce::String& filename, const juce::String& contentType, juce::int64 inOffset,
              juce::int64 outOffset, bool finished);
    double lengthInSecondsUnlocked() const;
    juce::File albumImage(const juce::String& suffix) const;

    // Guarded by lock.
    juce::int64 primeOffset = 0;
    juce::int64 inOffset = 0;
    juce::int64 inSample = 0;
    juce::int64 outOffset = 0;
    juce::int64 outSample = -1;
    juce::int64 fileSize = -1;
    juce::int64 lengthInFrames = -1;
    bool writingHasFinished = false;
    juce::int64 sampleRate = 0;
    kt::ReadWriteMutex lock;

    kt::Listeners<Listener> listeners;

    juce::int64 streamTag = 0;
    juce::int64 streamInOffset = 0;
    juce::int64 mediaID = 0;
    juce::int64 sourceFeedID = 0;
    juce::String filename;
    juce::String sourceFeedName;
    juce::String sourceFeedHomepage;
    juce::String contentType;
    Artist::Ptr artist;
    juce::String album;
    juce::String title;
    int year = 0;
    int trackNumber = 0;
    int trackCount = 0;
    juce::String musicBrainzAlbumID;
    juce::String musicBrainzTitleID;
    juce::Time lastPlayed;
    bool pinned = false;
    bool syncedWithDropbox = false;
    bool needMusicBrainzSearch = false;
    bool partialTrack = false;
    bool deleted = false;
    std::unique_ptr<FileWriter> writer;

    JUCE_DECLARE_NON_COPYABLE(Media)
};
} // namespace oc
