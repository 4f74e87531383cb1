/*
 * Represents one recorded song: its tags, its range within an audio file, and the rules for
 * keeping or deleting it. A recording runs from OpenWrite through Write to CloseWrite, while
 * SetBegin and SetEnd store the exact positions; SetEnd also marks it finished, which the purge,
 * sync and delete checks require. Offsets, sample positions and lengths are guarded by one
 * read-write lock, and changes are queued to listeners once the write lock is released. On
 * destruction, a song that Deletable selects loses its files.
 */
#include <oc_core/entities/Media.h>

#include <oc_basics/files/FileReader.h>
#include <oc_basics/files/FileUtils.h>
#include <oc_basics/files/FileWriter.h>
#include <oc_basics/files/SubregionReader.h>
#include <oc_basics/settings/Options.h>

#include <cmath>

namespace oc
{
namespace
{
using ReadLock = kt::ReadWriteMutex::ScopedReadLock;
using WriteLock = kt::ReadWriteMutex::ScopedWriteLock;

juce::String twoDigits(juce::int64 value)
{
    return juce::String(value).paddedLeft('0', 2);
}
} // namespace

Media::Media()
{
    Init({}, {}, 0, 0, false);
}

Media::Media(const juce::String& file, const juce::String& type)
{
    Init(file, type, 0, 0, false);
}

Media::Media(const juce::String& file, const juce::String& type, juce::int64 offset)
{
    // Begin and end start out equal, an empty range that each Write then extends.
    Init(file, type, offset, offset, false);
}

Media::Media(const juce::String& file, const juce::String& type, juce::int64 in, juce::int64 out)
{
    Init(file, type, in, out, false);
}

Media::Media(const juce::String& file, const juce::String& type, juce::int64 in, juce::int64 out,
             bool finished)
{
    Init(file, type, in, out, finished);
}

Media::~Media()
{
    // The file is completed without events: nobody may hold a reference to tell.
    writer.reset();
    // The writer is released first, so the files are not removed while it still holds one. A song
    // whose mediaID is 0 keeps its files.
    if (Deletable())
        RemoveFiles();
}

void Media::Init(const juce::String& file, const juce::String& type, juce::int64 in, juce::int64 out,
                 bool finished)
{
    filename = file;
    contentType = type;
    year = trackNumber = trackCount = 0;
    streamTag = streamInOffset = sourceFeedID = mediaID = 0;
    pinned = syncedWithDropbox = needMusicBrainzSearch = partialTrack = deleted = false;
    const WriteLock guard(lock);
    // Of the fields set here, only the offsets and the finished mark need the lock, because their
    // getters read them under it.
    inOffset = in;
    outOffset = out;
    writingHasFinished = finished;
}

//==================================================================================================
#define OC_MEDIA_GUARDED(Type, Name, field)                                                                  \
    Type Media::Name() const                                                                                 \
    {                                                                                                        \
        const ReadLock guard(lock);                                                                          \
        return field;                                                                                        \
    }

// Each getter locks for one value only. Two calls in a row may straddle a SetBegin or SetEnd, so
// code that needs matching values must read the fields under a single lock, as CopyFile does.
OC_MEDIA_GUARDED(juce::int64, PrimeOffset, primeOffset)
OC_MEDIA_GUARDED(juce::int64, InOffset, inOffset)
OC_MEDIA_GUARDED(juce::int64, InSample, inSample)
OC_MEDIA_GUARDED(juce::int64, OutOffset, outOffset)
OC_MEDIA_GUARDED(juce::int64, OutSample, outSample)
OC_MEDIA_GUARDED(juce::int64, FileSize, fileSize)
OC_MEDIA_GUARDED(juce::int64, LengthInFrames, lengthInFrames)
OC_MEDIA_GUARDED(juce::int64, SampleRate, sampleRate)
OC_MEDIA_GUARDED(bool, WritingHasFinished, writingHasFinished)

#undef OC_MEDIA_GUARDED

void Media::Pinned(bool value)
{
    // Pinning and deletion exclude each other. Pinning also clears the partial mark, since
    // Deletable tests both marks before it looks at the pin. Unpinning does not restore them.
    pinned = value;
    if (value)
        partialTrack = deleted = false;
}

void Media::Deleted(bool value)
{
    // Marking a song as deleted drops its pin; taking the mark back does not pin it again.
    deleted = value;
    if (value)
        pinned = false;
}

//==================================================================================================
juce::File Media::AbsoluteFilename() const
{
    // CreateUniqueFilename returns names relative to the storage directory, such as
    // "medias/x.mp3"; these are resolved below, while absolute names are used as they are.
    if (juce::File::isAbsolutePath(filename))
        return juce::File(filename);
    return Options::StorageDirectory().getChildFile(filename);
}

juce::int64 Media::LengthInBytes() const
{
    // Asks the disk for the size of the whole file, not of the song's range or the stored
    // fileSize; JUCE gives 0 for a missing file.
    return AbsoluteFilename().getSize();
}

double Media::lengthInSecondsUnlocked() const
{
    // The caller must hold the lock; Deletable calls this while already holding it. Unknown or
    // reversed positions give 0. From sample 44100 to 13274100 at 44100 Hz the result is 300
    // seconds.
    if (outSample <= 0 || outSample < inSample || sampleRate <= 0)
        return 0.0;
    return (double) (outSample - inSample) / (double) sampleRate;
}

double Media::LengthInSeconds() const
{
    const ReadLock guard(lock);
    return lengthInSecondsUnlocked();
}

juce::String Media::LengthInSecondsString() const
{
    const auto seconds = LengthInSeconds();
    // An unknown length shows as empty text, not as "00:00".
    return seconds > 0.0 ? SecondsString(seconds) : juce::String();
}

juce::String Media::SecondsString(double seconds)
{
    // Fraction and sign are dropped: 75.9 and -75.9 both give "01:15". Minutes are taken modulo
    // 60, without an hours part.
    const auto whole = (juce::int64) std::abs(std::trunc(seconds));
    return twoDigits((whole / 60) % 60) + ":" + twoDigits(whole % 60);
}

juce::String Media::ToShortTitle() const
{
    const auto name = artist != nullptr ? artist->Name() : juce::String();
    if (name.isNotEmpty() && title.isNotEmpty())
        return name + " - " + title;
    return name + title;
}

juce::String Media::ToSearchString() const
{
    return (artist != nullptr ? artist->Name() : juce::String()) + album + title + sourceFeedName;
}

juce::String Media::PublicFilename() const
{
    // The limit counts UTF-8 bytes, as Linux file systems do, not characters: an extension of 4
    // bytes leaves 251 for the name.
    const auto extension = FeedFormat::GetFileExtension(FeedFormat::GetType(contentType));
    // The name comes from tags: it must stay one entry inside whatever folder it is written to, with
    // room left for the extension.
    const auto base = FileUtils::LegalFileName(ToShortTitle().removeCharacters("/"),
                                               255 - (int) extension.getNumBytesAsUTF8());
    return base + extension;
}

bool Media::Tagged() const
{
    const auto name = artist != nullptr ? artist->Name() : juce::String();
    return (title.isNotEmpty() && name.isNotEmpty()) || musicBrainzTitleID.isNotEmpty();
}

bool Media::Purgeable() const
{
    const ReadLock guard(lock);
    return writingHasFinished && !pinned;
}

bool Media::Syncable() const
{
    const ReadLock guard(lock);
    return writingHasFinished;
}

bool Media::MarkedForDeletion() const
{
    // Tells only whether the song is marked. Unlike Deletable, it ignores the id, the finished
    // state, the pin and the length.
    if (deleted)
        return true;
    return partialTrack && Options::RemovePartialMedias();
}

bool Media::Deletable() const
{
    if (mediaID == 0)
        return false;
    const ReadLock guard(lock);
    if (!writingHasFinished)
        return false;
    // The order of the tests matters: the deleted and partial marks win over a pin, so the pin
    // protects only against the length rule below.
    if (deleted)
        return true;
    if (partialTrack && Options::RemovePartialMedias())
        return true;
    if (pinned)
        return false;
    if (!Options::RemoveShortMedias())
        return false;
    // With a minimum of 60, a song of 45 seconds goes and one of exactly 60 stays. A finished song
    // without usable sample positions counts as 0 seconds.
    return lengthInSecondsUnlocked() < (double) Options::MinimumMediaLength();
}

juce::File Media::albumImage(const juce::String& suffix) const
{
    // Pictures are named by mediaID, for example "42_playlist.jpg" for song 42, so the id must be
    // assigned before these paths are used.
    return Options::StorageDirectory().getChildFile("albums").getChildFile(juce::String(mediaID) + suffix);
}

juce::File Media::AbsoluteSlideshowPortraitImagePath() const
{
    return albumImage("_slideshow_portrait.jpg");
}

juce::File Media::AbsoluteSlideshowLandscapeImagePath() const
{
    return albumImage("_slideshow_landscape.jpg");
}

juce::File Media::AbsoluteNowPlayingImagePath() const
{
    return albumImage("_nowplaying.jpg");
}

juce::File Media::AbsolutePlaylistImagePath() const
{
    return albumImage("_playlist.jpg");
}

juce::String Media::CreateUniqueFilename(FeedFormat::FeedFormatType format)
{
    const auto storage = Options::StorageDirectory();
    const auto folder = storage.getChildFile("medias");
    folder.createDirectory();
    const auto name = FileUtils::UniqueBaseName() + FeedFormat::GetFileExtension(format);
    const auto unique = FileUtils::UniquifyPath(folder.getChildFile(name).getFullPathName());
    // The name is taken from the uniquified path, which may differ from the first choice.
    // Returning it relative to the storage directory keeps it independent of where that directory
    // is.
    return "medias/" + unique.getFileName();
}

//==================================================================================================
bool Media::OpenWrite()
{
    writer = std::make_unique<FileWriter>(AbsoluteFilename());
    // The writer is kept even if opening fails, so the caller has to check the result before
    // writing.
    return writer->Open();
}

void Media::Write(const juce::uint8* data, size_t count)
{
    jassert(writer != nullptr);
    // Writing happens outside the lock, so a slow disk does not block readers of the offsets. The
    // end offset moves only afterwards and does not run ahead of what the writer was given.
    writer->Write(data, count);
    {
        const WriteLock guard(lock);
        outOffset += (juce::int64) count;
    }
    // Listeners get the number of bytes just added, not the total.
    listeners.queue(&Listener::onMediaWrite, Ptr(this), (juce::int64) count);
}

void Media::CloseWrite(juce::int64 endOffset)
{
    writer.reset();
    // This only announces the end: the stored offset and the finished mark are left to SetEnd. The
    // frame count is sent as -1 because it is not known here.
    listeners.queue(&Listener::onMediaEndChanged, Ptr(this), endOffset, OutSample(), (juce::int64) -1, true);
}

void Media::CloseWrite()
{
    CloseWrite(LengthInBytes());
}

void Media::SetBegin(juce::int64 prime, juce::int64 in, juce::int64 inSamplePosition, long rate)
{
    {
        // The fields change under one lock, so no reader holding it sees a new offset with an old
        // sample position.
        const WriteLock guard(lock);
        primeOffset = prime;
        inOffset = in;
        inSample = inSamplePosition;
        sampleRate = rate;
    }
    listeners.queue(&Listener::onMediaBeginChanged, Ptr(this), prime, in, inSamplePosition, rate);
}

void Media::SetEnd(juce::int64 out, juce::int64 outSamplePosition, juce::int64 frames, juce::int64 size)
{
    {
        const WriteLock guard(lock);
        outOffset = out;
        outSample = outSamplePosition;
        lengthInFrames = frames;
        fileSize = size;
        // Set under the same lock as the final positions; otherwise Deletable could see a finished
        // song with its old length and judge it too short.
        writingHasFinished = true;
    }
    listeners.queue(&Listener::onMediaEndChanged, Ptr(this), out, outSamplePosition, frames, true);
}

IFileReader::Ptr Media::CreateReader() const
{
    // Open is not called on this reader here, whereas the overload for a byte range opens its
    // reader before returning it.
    return FileReader::Create(AbsoluteFilename()).get();
}

IFileReader::Ptr Media::CreateReader(juce::int64 begin, juce::int64 end) const
{
    auto reader = SubregionReader::Create(AbsoluteFilename(), begin, end);
    reader->Open();
    return reader.get();
}

bool Media::CopyFile(const juce::File& target) const
{
    IFileReader::Ptr reader;
    {
        const ReadLock guard(lock);
        // Both offsets are read under one lock, so they belong together. The lock is released
        // before the copying starts, so a long copy does not hold up Write.
        reader = CreateReader(inOffset, outOffset);
    }
    FileWriter out(target);
    // Nothing is written if the target cannot be opened, but the target and the reader are closed
    // either way.
    const auto written = out.Open() && out.Write(*reader);
    out.Close();
    reader->Close();
    return written;
}

void Media::RemoveFiles() const
{
    // Deletes the whole audio file, not just this song's range, with its companions of the same
    // base name: "a.mp3" takes "a.sei" and "a.env" along.
    const auto audio = AbsoluteFilename();
    for (const auto& file : {audio, audio.withFileExtension("sei"), audio.withFileExtension("env"),
                             AbsoluteSlideshowPortraitImagePath(), AbsoluteSlideshowLandscapeImagePath(),
                             AbsoluteNowPlayingImagePath(), AbsolutePlaylistImagePath()})
        if (file.existsAsFile())
            file.deleteFile();
}

void Media::AddListener(Listener* listener, kt::CallQueue* queue)
{
    // Holding the lock while adding and queueing keeps the fields from changing in between, so the
    // new listener starts from one consistent state. A change made just before, whose event is
    // still to be queued, may be heard twice. The queue must not be null.
    const ReadLock guard(lock);
    listeners.add(listener, *queue);
    listeners.queue1(listener, &Listener::onMediaBeginChanged, Ptr(this), primeOffset, inOffset, inSample,
                     (long) sampleRate);
    listeners.queue1(listener, &Listener::onMediaEndChanged, Ptr(this), outOffset, outSample, lengthInFrames,
                     writingHasFinished);
}

void Media::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

//==================================================================================================
void Media::FromDB(Database::Ptr database, sqlite3_stmt* stmt, int& column)
{
    // Each helper reads one column and moves on, so the assignments below must follow the column
    // order of the query.
    const auto int64At = [&] { return (juce::int64) sqlite3_column_int64(stmt, column++); };
    const auto textAt = [&] { return Database::ColumnText(stmt, column++); };
    const auto intAt = [&] { return sqlite3_column_int(stmt, column++); };

    const WriteLock guard(lock);
    mediaID = int64At();
    filename = textAt();
    fileSize = int64At();
    streamTag = int64At();
    streamInOffset = int64At();
    primeOffset = int64At();
    inOffset = int64At();
    inSample = int64At();
    outOffset = int64At();
    outSample = int64At();
    lengthInFrames = int64At();
    sourceFeedName = textAt();
    sourceFeedHomepage = textAt();
    sourceFeedID = int64At();
    contentType = textAt();
    album = textAt();
    title = textAt();
    year = intAt();
    trackNumber = intAt();
    trackCount = intAt();
    musicBrainzAlbumID = textAt();
    musicBrainzTitleID = textAt();
    sampleRate = intAt();
    // The setter is used so that a pinned row also clears the partial and deleted marks. It must
    // not take the lock itself, which is already held here.
    Pinned(Database::ColumnBool(stmt, column++));
    syncedWithDropbox = Database::ColumnBool(stmt, column++);
    needMusicBrainzSearch = Database::ColumnBool(stmt, column++);
    lastPlayed = Database::ColumnTime(stmt, column++);

    if (artist == nullptr)
        artist = new Artist();
    // The artist's columns follow directly after the song's, and column is left wherever the
    // artist stops reading.
    artist->FromDB(database, stmt, column);

    // A row stored while its song was still being recorded holds -1 ("not known yet") in its lengths.
    // It is an unfinished recording, not a deleted one: never removed or purged on its strength.
    const auto lengthsKnown = fileSize != -1 && outOffset != -1 && outSample != -1 && lengthInFrames != -1;
    // Makes the range empty instead of negative: begin 5000 and end -1 give 5000 for both. The
    // check for -1 had to come first, as this would hide an unknown end from it.
    if (outOffset == -1)
        outOffset = inOffset;
    writingHasFinished = lengthsKnown;
}
} // namespace oc
