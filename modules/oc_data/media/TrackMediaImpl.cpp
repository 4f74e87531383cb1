/*
 * Keeps the state of one recorded or live medium from capture to deletion: where it begins and
 * ends in bytes and in samples, its database row, its side files and the buffer its readers and
 * writers share. During capture setBegin stores the start, bytesWritten moves the end along and a
 * finishWriting overload closes the recording. Scans of the audio file build a frame index that
 * turns byte offsets into sample positions and back. Positions live under a read-write lock, and
 * listeners hear of capture progress through their own queues. When the last reference goes, the
 * destructor removes the files if the marks and settings call for it.
 */
#include <oc_data/media/TrackMediaImpl.h>

#include <oc_data/media/TrackMediaCircularBuffer.h>
#include <oc_data/media/TrackMediaFileBuffer.h>
#include <oc_data/radio/Radio.h>

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/files/FileUtils.h>
#include <oc_basics/files/SubregionReader.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>

#include <algorithm>
#include <cmath>

namespace oc
{
namespace
{
using ReadLock = kt::ReadWriteMutex::ScopedReadLock;
using WriteLock = kt::ReadWriteMutex::ScopedWriteLock;

// Both sizes go to the circular buffer that acquireBuffer makes for a medium without a filename; a
// medium with a file does not use them.
constexpr int ringInitialSize = 32768;
constexpr int ringMaximumSize = 1048576;

// Counterpart of createUniqueFilename, which returns paths relative to the storage directory:
// "medias/a.mp3" is found under that directory again, while an absolute path is taken as it is. An
// empty name gives a default File, which removeFiles recognises. The constructor calls this once,
// so a later change of the storage directory does not move an existing medium.
juce::File fileFor(const juce::String& filename)
{
    if (filename.isEmpty())
        return {};
    if (juce::File::isAbsolutePath(filename))
        return juce::File(filename);
    return Options::StorageDirectory().getChildFile(filename);
}

/** A decoder over the reader, set up; null when the content type has no decoder or setup fails. */
juce::ReferenceCountedObjectPtr<Decoder> openDecoder(const juce::String& contentType,
                                                     juce::ReferenceCountedObjectPtr<IFileReader> reader)
{
    // A reader that is already open is used as it is; Open is called just for a closed one, and
    // its failure gives null like a missing reader does.
    if (reader == nullptr || (!reader->IsOpen() && !reader->Open()))
        return nullptr;
    auto decoder = Decoder::Create(contentType, reader);
    if (decoder == nullptr || !decoder->setup())
        return nullptr;
    return decoder;
}

/** The decoder's next packet; a decoder failure ends the scan there (logged), so that what was scanned
    before it is still used and the caller finishes its work. */
bool scanNext(Decoder& decoder, const juce::File& file)
{
    try
    {
        // Exceptions derived from std::exception end the scan like a normal end of data; anything
        // else thrown passes through to the caller.
        return decoder.Scan();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Scanning %s stopped: %s", file.getFileName().toRawUTF8(),
                                  e.what());
        return false;
    }
}

/** A decoder over the whole file, scanned to its end. */
juce::ReferenceCountedObjectPtr<Decoder> scanWholeFile(const juce::String& contentType,
                                                       const juce::File& file)
{
    // Null means that no decoder could be set up. A scan that broke off halfway still returns its
    // decoder, so callers work with the frames found up to that point and cannot tell the two
    // endings apart.
    auto decoder = openDecoder(contentType, FileReader::Create(file).get());
    if (decoder != nullptr)
        while (scanNext(*decoder, file))
        {
        }
    return decoder;
}

/** mm:ss:ff of a sample position, with 75 frames to the second. */
juce::String cueTime(juce::int64 sample, juce::int64 sampleRate)
{
    // The sample rate must be positive; writeCueSheet checks that first. Example: sample 2888550
    // at 44100 is 65.5 seconds, so 1 minute, 5 seconds and floor(0.5 * 75 + 0.5) = 38 frames,
    // giving 01:05:38.
    const double seconds = (double) sample / (double) sampleRate;
    juce::int64 minutes = (juce::int64)(seconds / 60.0);
    juce::int64 wholeSeconds = (juce::int64) seconds - minutes * 60;
    const double fraction = seconds - std::floor(seconds);
    juce::int64 frames = (juce::int64) std::floor(fraction * 75.0 + 0.5);
    // Rounding can reach 75, which is no valid frame number, so it carries upwards. At 59.995
    // seconds the fraction gives floor(75.125) = 75: frames become 0, seconds go from 59 to 60 and
    // then to 0, and the result is 01:00:00.
    if (frames >= 75)
    {
        frames = 0;
        if (++wholeSeconds >= 60)
        {
            wholeSeconds = 0;
            ++minutes;
        }
    }
    return StringUtils::getZeroPaddedString(2, (int) minutes) + ":" +
           StringUtils::getZeroPaddedString(2, (int) wholeSeconds) + ":" +
           StringUtils::getZeroPaddedString(2, (int) frames);
}
} // namespace

//==================================================================================================
TrackMedia::Ptr TrackMedia::New(juce::ReferenceCountedObjectPtr<Radio> feed, const juce::String& filename,
                                const juce::String& contentType)
{
    return new TrackMediaImpl(std::move(feed), filename, contentType);
}

juce::String TrackMedia::createUniqueFilename(const juce::String& prefix, FeedFormat::FeedFormatType format)
{
    juce::String name = FileUtils::UniqueBaseName() + FeedFormat::GetFileExtension(format);
    if (prefix.isNotEmpty())
        name = prefix + "_" + name;
    // Runs after the prefix is added, so characters in the prefix that a file name cannot hold are
    // cleaned too.
    name = juce::File::createLegalFileName(StringUtils::getAsciiString(name));

    const juce::File storage = Options::StorageDirectory();
    const juce::File medias = storage.getChildFile("medias");
    if (!medias.isDirectory())
        medias.createDirectory();
    // The name is made unique by its full path but returned relative to the storage directory, the
    // form that fileFor resolves.
    const juce::File unique = FileUtils::UniquifyPath(medias.getChildFile(name).getFullPathName());
    return unique.getRelativePathFrom(storage);
}

//==================================================================================================
double TrackMediaImpl::Positions::lengthInSeconds() const
{
    // An out sample of -1 (not known) or 0 (empty) counts as no length, and so does an out point
    // before the in point. Example: in 44100, out 441000 at 44100 gives 396900 frames, or 9
    // seconds.
    const juce::int64 frames = outSample <= 0 ? 0 : outSample - inSample;
    if (frames < 0 || sampleRate <= 0)
        return 0.0;
    return (double) frames / (double) sampleRate;
}

TrackMediaImpl::TrackMediaImpl(juce::ReferenceCountedObjectPtr<Radio> f, const juce::String& name,
                               const juce::String& type)
    : feed(std::move(f)), filename(name), file(fileFor(name)), contentType(type)
{
}

TrackMediaImpl::~TrackMediaImpl()
{
    // A medium released before its writing has finished keeps its files, because shouldBeDeleted
    // is false until then, even when the medium has been marked as deleted.
    if (shouldBeDeleted())
        removeFiles();
}

void TrackMediaImpl::addListener(Listener* listener, kt::CallQueue& queue)
{
    // Registering comes before the snapshot: a change made after the snapshot still reaches the
    // listener as an event of its own. The other order could lose a change that falls between the
    // two steps. The price is that a listener may hear the same state twice and must accept that.
    listeners.add(listener, queue);
    const Positions p = readPositions();
    const ITrackMedia::Ptr self(this);
    listeners.queue1(listener, &Listener::onTrackMediaBeginChanged, self, p.primeOffset, p.inOffset,
                     p.inSample, p.sampleRate);
    listeners.queue1(listener, &Listener::onTrackMediaEndChanged, self, p.outOffset, p.outSample,
                     p.lengthInFrames, p.writingHasFinished);
}

void TrackMediaImpl::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

// Copies the whole set under one lock. Code that needs several values together must work on one
// such copy, since separate getter calls can mix values from before and after an update.
TrackMediaImpl::Positions TrackMediaImpl::readPositions() const
{
    const ReadLock sl(lock);
    return positions;
}

juce::int64 TrackMediaImpl::getPrimeOffset() const
{
    return readPositions().primeOffset;
}

juce::int64 TrackMediaImpl::getInOffset() const
{
    return readPositions().inOffset;
}

juce::int64 TrackMediaImpl::getOutOffset() const
{
    return readPositions().outOffset;
}

juce::int64 TrackMediaImpl::getInSample() const
{
    return readPositions().inSample;
}

juce::int64 TrackMediaImpl::getOutSample() const
{
    return readPositions().outSample;
}

juce::int64 TrackMediaImpl::getLengthInFrames() const
{
    return readPositions().lengthInFrames;
}

juce::int64 TrackMediaImpl::getFileSize() const
{
    return readPositions().fileSize;
}

bool TrackMediaImpl::getWritingHasFinished() const
{
    return readPositions().writingHasFinished;
}

double TrackMediaImpl::getLengthInSeconds() const
{
    return readPositions().lengthInSeconds();
}

juce::String TrackMediaImpl::getComments() const
{
    return comments.get();
}

void TrackMediaImpl::setComments(const juce::String& value)
{
    comments.set(value);
}

void TrackMediaImpl::setPartial(bool value)
{
    const WriteLock sl(lock);
    positions.partial = value;
}

void TrackMediaImpl::setTrack(Track* t)
{
    // What is stored is the track's link and not a counted reference, so a medium does not keep
    // its track alive.
    track.set(t != nullptr ? t->getLink() : Track::Link());
}

ITrack* TrackMediaImpl::getITrack() const
{
    // Works on its own copy of the link, so a setTrack on another thread cannot replace it between
    // the null test and the load. The result is null when no track was set or the link holds none,
    // and callers must check for that.
    const Track::Link link = track.get();
    return link != nullptr ? link->load() : nullptr;
}

juce::ReferenceCountedObjectPtr<Radio> TrackMediaImpl::getFeed() const
{
    return feed;
}

//==================================================================================================
bool TrackMediaImpl::isDueForDeletion(const Positions& p) const
{
    // An explicit mark comes first, so it counts even while the settings are closed.
    if (deleted.load())
        return true;
    // With the settings closed the rules below would read defaults, not the user's choice: a recording
    // the user keeps must not go because a program released it after closing its settings.
    if (!Options::IsOpen())
        return false;
    // This rule does not wait for the end of writing, unlike the length rule below, which would
    // otherwise take each running recording for a short one: its out sample is still -1 and its
    // length therefore 0. With a minimum of 30, a finished recording of 20 seconds is due and one
    // of exactly 30 is not.
    if (p.partial && Options::RemovePartialMedias())
        return true;
    return p.writingHasFinished && Options::RemoveShortMedias() &&
           p.lengthInSeconds() < (double) Options::MinimumMediaLength();
}

// Answers for a recording in progress as well, whereas shouldBeDeleted says no until writing has
// finished. Pinning overrides both, even an explicit deletion mark.
bool TrackMediaImpl::markedForDeletion()
{
    if (pinned.load())
        return false;
    return isDueForDeletion(readPositions());
}

bool TrackMediaImpl::shouldBeDeleted()
{
    // The finished flag and the values judged below come from the same copy, so a recording that
    // finishes meanwhile is not judged by a mix of old and new values.
    const Positions p = readPositions();
    if (!p.writingHasFinished || pinned.load())
        return false;
    return isDueForDeletion(p);
}

juce::File TrackMediaImpl::getSideFile(const char* extension) const
{
    // Replaces the extension instead of adding one: "a.mp3" leads to "a.sei".
    return file.withFileExtension(extension);
}

void TrackMediaImpl::removeFiles()
{
    // A live feed has no file; an empty name must never turn into a path of the working folder.
    if (filename.isEmpty() || file == juce::File())
        return;
    // Side files that were never written do no harm here, as JUCE counts deleting a missing file
    // as success.
    file.deleteFile();
    for (const char* extension : {"sei", "env", "cue"})
        getSideFile(extension).deleteFile();
}

//==================================================================================================
void TrackMediaImpl::fromDB(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt, int& index)
{
    // Columns are read strictly by position, and index is left behind the last one for the caller.
    // The select list must keep this order. It is not the order of toDB, which also binds the
    // track, the filename, the content type and the station; filename, content type and station
    // reach this class through the constructor.
    trackMediaID.store(sqlite3_column_int64(stmt, index++));
    streamTag.store(sqlite3_column_int64(stmt, index++));
    streamInOffset.store(sqlite3_column_int64(stmt, index++));

    bool incomplete = false;
    {
        const WriteLock sl(lock);
        Positions& p = positions;
        p.primeOffset = sqlite3_column_int64(stmt, index++);
        p.inOffset = sqlite3_column_int64(stmt, index++);
        p.inSample = sqlite3_column_int64(stmt, index++);
        p.outOffset = sqlite3_column_int64(stmt, index++);
        p.outSample = sqlite3_column_int64(stmt, index++);
        p.numberOfChannels = sqlite3_column_int(stmt, index++);
        p.sampleRate = (long) sqlite3_column_int64(stmt, index++);
        p.lengthInFrames = sqlite3_column_int64(stmt, index++);
        p.fileSize = sqlite3_column_int64(stmt, index++);
        trimmed.store(Database::ColumnBool(stmt, index++));
        playStatus.store(sqlite3_column_int(stmt, index++));
        created.store(Database::ColumnTime(stmt, index++).toMilliseconds());
        comments.set(Database::ColumnText(stmt, index++));

        // A row of a recording that never finished (the program ended while recording) is repaired below.
        if (p.outOffset == 0)
        {
            p.outOffset = p.inOffset;
            incomplete = true;
        }
        // The values tested here are the ones a fresh Positions starts with, and one of them is
        // enough to call the row incomplete. The offset alone would not do, because bytesWritten
        // raises it during capture: a row with offset 50000 and out sample -1 is still unfinished.
        if (p.outSample == -1)
        {
            p.outSample = p.inSample;
            incomplete = true;
        }
        if (p.lengthInFrames == -1)
        {
            p.lengthInFrames = 0;
            incomplete = true;
        }
        // The setting is captured at load time. If it is off now, switching it on later does not
        // make this recording due by the partial rule, since that rule needs the flag as well.
        if (incomplete)
            p.partial = Options::RemovePartialMedias();
        if (p.fileSize == 0 && filename.isNotEmpty())
            p.fileSize = file.getSize();
        // Set for complete and incomplete rows alike, as a medium loaded from the database is not
        // being written. Without it shouldBeDeleted would stay false and the destructor would
        // never remove the files.
        p.writingHasFinished = true;
    }
    // The repair runs after the lock is released: finishByIndex takes the lock itself, and
    // scanning a whole file under it would hold up the other threads.
    if (!incomplete)
        return;
    // What reached the disk is finished where the file ends and judged as a recording cut short by a
    // disconnection: kept or removed by the partial-recordings setting, never lost on its own. A
    // recording without audio on disk has nothing to keep.
    auto frames = IFrameIndex::New();
    // The cheap tests come first, so the file is scanned just when it has bytes. On success
    // finishByIndex replaces the provisional end values set above with those found at the file's
    // end. Otherwise the medium is marked as deleted, and its files go with the last reference
    // unless it is pinned.
    if (filename.isNotEmpty() && file.getSize() > 0 && scanInto(*frames) && frames->LengthInFrames() > 0)
        finishByIndex(file.getSize(), *frames);
    else
        deleted.store(true);
}

void TrackMediaImpl::toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index)
{
    // Checked before the first bind, so a medium without a track throws with the statement
    // untouched.
    const ITrack* owner = getITrack();
    if (owner == nullptr)
        throw OrvaException(__FILE__, __LINE__, "TrackMedia::toDB: the medium %s belongs to no track",
                            filename.toRawUTF8());
    const Positions p = readPositions();
    db->BindInt64(&stmt, index++, owner->getTrackID());
    db->BindText(&stmt, index++, filename);
    db->BindText(&stmt, index++, contentType);
    db->BindInt64(&stmt, index++, streamTag.load());
    db->BindInt64(&stmt, index++, streamInOffset.load());
    db->BindInt64(&stmt, index++, p.primeOffset);
    db->BindInt64(&stmt, index++, p.inOffset);
    db->BindInt64(&stmt, index++, p.inSample);
    db->BindInt64(&stmt, index++, p.outOffset);
    db->BindInt64(&stmt, index++, p.outSample);
    db->BindInt(&stmt, index++, p.numberOfChannels);
    db->BindInt64(&stmt, index++, p.sampleRate);
    db->BindInt64(&stmt, index++, p.lengthInFrames);
    db->BindInt64(&stmt, index++, p.fileSize);
    db->BindBool(&stmt, index++, trimmed.load());
    db->BindInt(&stmt, index++, playStatus.load());
    // A medium whose station row is gone keeps 0 for the station, as a medium that never had one.
    db->BindInt64(&stmt, index++, feed != nullptr ? feed->getID() : 0);
    db->BindInt(&stmt, index++, feed != nullptr ? feed->getKind() : 0);
    db->BindDateTime(&stmt, index++, getCreated());
    db->BindText(&stmt, index++, getComments());
}

//==================================================================================================
void TrackMediaImpl::setBegin(juce::int64 primeOffset, juce::int64 inOffset, juce::int64 inSample,
                              int channels, long sampleRate)
{
    {
        const WriteLock sl(lock);
        positions.primeOffset = primeOffset;
        positions.inOffset = inOffset;
        positions.inSample = inSample;
        positions.numberOfChannels = channels;
        positions.sampleRate = sampleRate;
    }
    // The event carries the arguments and does not read the positions again, so it reports exactly
    // this change even if another follows at once. The caller must already hold the medium by a
    // counted pointer, because the last Ptr to go deletes it.
    listeners.queue(&Listener::onTrackMediaBeginChanged, ITrackMedia::Ptr(this), primeOffset, inOffset,
                    inSample, sampleRate);
}

void TrackMediaImpl::updateBegin(int primeFrames, juce::int64 inOffset)
{
    juce::int64 prime = 0, inSample = 0;
    int channels = 0;
    long rate = 0;
    // There are two modes. Below 1 there is no audio before the in point, so the whole file is
    // opened but a single packet is scanned, just for channels and sample rate. Otherwise the
    // bytes before inOffset are scanned to their end, and their decoded length is the sample
    // position of the in point: 96 frames of 1152 samples make inSample 110592.
    const juce::int64 end = inOffset < 1 ? std::max<juce::int64>(0, file.getSize()) : inOffset;
    auto decoder = openDecoder(contentType, SubregionReader::Create(file, 0, end).get());
    if (decoder != nullptr)
    {
        if (inOffset < 1)
        {
            if (scanNext(*decoder, file))
            {
                channels = decoder->NumberOfChannels();
                rate = decoder->SampleRate();
            }
        }
        else
        {
            while (scanNext(*decoder, file))
            {
            }
            auto index = decoder->FrameIndex();
            if (index != nullptr && index->IsNotEmpty())
            {
                channels = decoder->NumberOfChannels();
                rate = decoder->SampleRate();
                inSample = decoder->LengthInFrames();
                // The scanned region stops at inOffset, so Back() is the last frame found before
                // the in point, and the prime offset is looked up from there.
                prime = index->GetPrimeOffset(primeFrames - 1, index->Back().InputOffset());
            }
        }
    }
    // Called even when nothing could be decoded. The medium then gets the requested offset with a
    // sample rate of 0, for which lengthInSeconds returns 0.
    setBegin(prime, inOffset, inSample, channels, rate);
}

void TrackMediaImpl::updateBeginFromSamplePos(int primeFrames, juce::int64 sample)
{
    auto decoder = scanWholeFile(contentType, file);
    if (decoder == nullptr)
        return;
    // If the file has no decoder or no frame is found for the sample, the old start stays and no
    // event goes out. Otherwise the byte offset is the start of the frame found, while the in
    // sample remains the one asked for.
    auto index = decoder->FrameIndex();
    Frame frame;
    if (index != nullptr && index->IsNotEmpty() && index->GetFrameByFrameOffset(sample, frame))
        setBegin(index->GetPrimeOffset(primeFrames - 1, frame.InputOffset()), frame.InputOffset(), sample,
                 decoder->NumberOfChannels(), decoder->SampleRate());
}

void TrackMediaImpl::updateEndFromSamplePos(juce::int64 sample)
{
    juce::int64 offset = 0;
    juce::int64 length = 0;
    auto decoder = scanWholeFile(contentType, file);
    auto index = decoder != nullptr ? decoder->FrameIndex() : nullptr;
    if (index != nullptr)
    {
        length = index->LengthInFrames();
        Frame frame;
        if (index->IsNotEmpty() && index->GetFrameByFrameOffset(sample, frame))
        {
            offset = frame.InputOffset();
            const WriteLock sl(lock);
            positions.outOffset = offset;
            positions.outSample = sample;
        }
    }
    // Unlike the begin counterpart, this sends its event in each case. When no frame was found the
    // event carries offset 0 and the stored positions are unchanged.
    queueEnd(offset, sample, length, true);
}

// A true finished flag makes a file reader listening to this medium end its stream at its next
// empty read. It may therefore be sent only after the last byte has been appended, or the reader
// could miss the tail.
void TrackMediaImpl::queueEnd(juce::int64 outOffset, juce::int64 outSample, juce::int64 lengthInFrames,
                              bool finished)
{
    listeners.queue(&Listener::onTrackMediaEndChanged, ITrackMedia::Ptr(this), outOffset, outSample,
                    lengthInFrames, finished);
}

void TrackMediaImpl::bytesWritten(size_t n)
{
    juce::int64 outOffset;
    {
        const WriteLock sl(lock);
        // The new total is copied while the lock is held, so the event matches this very addition.
        // Starting from 0, two writes of 4096 bytes report 4096 and then 8192.
        positions.outOffset += (juce::int64) n;
        outOffset = positions.outOffset;
    }
    listeners.queue(&Listener::onTrackMediaWrite, ITrackMedia::Ptr(this), (juce::int64) n, outOffset);
}

// Ends the medium as an empty one. With an out sample of 0 its length is 0 seconds, so a positive
// minimum length makes it due for deletion when short recordings are to be removed. The prime and
// in offsets stay as they were.
void TrackMediaImpl::finishWriting()
{
    const WriteLock sl(lock);
    positions.outSample = 0;
    positions.outOffset = 0;
    positions.inSample = 0;
    positions.lengthInFrames = 0;
    positions.fileSize = 0;
    positions.sampleRate = 44100;
    positions.writingHasFinished = true;
    queueEnd(0, 0, 0, true);
}

void TrackMediaImpl::finishWriting(juce::int64 outOffset)
{
    finishWriting(outOffset, IFrameIndex::New());
}

void TrackMediaImpl::finishWriting(juce::int64 outOffset, juce::ReferenceCountedObjectPtr<IFrameIndex> index)
{
    // The stored index is preferred because it spares decoding the whole file. The setting that
    // asks for a scan counts only while the audio file exists; without that file the side file is
    // the one source left. A side file that cannot be read leads to the scan below.
    if (!(file.existsAsFile() && Options::AlwaysScanMedia()) && index->Read(getSideFile("sei")))
    {
        queueEnd(outOffset, -1, index->LengthInFrames(), true);
        return;
    }

    // A failed scan does not stop the work: the index then reports length 0 at 44100, and the
    // medium is finished with those values instead of staying open.
    scanInto(*index);
    finishByIndex(outOffset, *index);
}

bool TrackMediaImpl::scanInto(IFrameIndex& index) const
{
    auto decoder = scanWholeFile(contentType, file);
    if (decoder != nullptr && decoder->FormatDetected())
    {
        auto decoded = decoder->FrameIndex();
        // Emptied first, so frames the caller's index already held do not mix with the scanned
        // ones.
        index.Clear();
        for (size_t i = 0; decoded != nullptr && i < decoded->Size(); ++i)
            index.Append((*decoded)[(int) i]);
        index.LengthInFrames(decoder->LengthInFrames());
        index.SampleRate(decoder->SampleRate());
        index.NumberOfChannels(decoder->NumberOfChannels());
        return true;
    }
    // Gives finishByIndex a positive sample rate to store after a failed scan.
    index.LengthInFrames(0);
    index.SampleRate(44100);
    index.NumberOfChannels(2);
    return false;
}

void TrackMediaImpl::finishByIndex(juce::int64 outOffset, IFrameIndex& index)
{
    const juce::int64 inOffset = getInOffset();
    // Stored beside the audio so that a later finishWriting can read it instead of scanning again.
    index.Write(getSideFile("sei"));

    Frame frame;
    // The lookups fail differently on purpose: an unknown in point falls back to the start of the
    // file, an unknown out point to -1, which the length calculation treats as no length. When
    // both are known the in point may not pass the out point: in 5000 with out 4000 is stored as
    // in 4000, a length of 0.
    const juce::int64 inFrame = index.GetFrameByInputPosition(inOffset, frame) ? frame.FrameOffset() : 0;
    const juce::int64 outFrame = index.GetFrameByInputPosition(outOffset, frame) ? frame.FrameOffset() : -1;
    {
        const WriteLock sl(lock);
        // Without a known out frame the in point stays where it was found; it must not become -1.
        positions.inSample = outFrame >= 0 ? std::min(inFrame, outFrame) : inFrame;
        positions.outOffset = outOffset;
        positions.outSample = outFrame;
        positions.sampleRate = index.SampleRate();
        positions.lengthInFrames = index.LengthInFrames();
        positions.fileSize = file.getSize();
        // Set under the same lock as the final positions, so whoever reads the flag as true in a
        // copy finds the matching end values in it.
        positions.writingHasFinished = true;
    }
    queueEnd(outOffset, outFrame, index.LengthInFrames(), true);
}

void TrackMediaImpl::writeCueSheet(bool)
{
    const Positions p = readPositions();
    // Covers an unknown end (-1), an empty recording (0), a rate that cueTime could not divide by,
    // and a live medium, which has no file to refer to.
    if (p.outSample <= 0 || p.sampleRate <= 0 || filename.isEmpty())
        return;
    const juce::File cue = getSideFile("cue");
    // The text is appended below, so an old sheet left in place would end up with two sets of
    // tracks. Track 01 covers what lies before the in point, 02 the recording itself and 03 what
    // follows the out point; an in sample of 441000 at 44100 puts track 02 at 00:10:00.
    cue.deleteFile();
    juce::String text;
    text << "FILE \"" << file.getFileName() << "\" MP3\n"
         << "\tTRACK 01 AUDIO\n"
         << "\t\tINDEX 01 00:00:00\n"
         << "\tTRACK 02 AUDIO\n"
         << "\t\tINDEX 01 " << cueTime(p.inSample, p.sampleRate) << "\n"
         << "\tTRACK 03 AUDIO\n"
         << "\t\tINDEX 01 " << cueTime(p.outSample, p.sampleRate) << "\n";
    // The two false arguments ask for plain UTF-8 without a byte order mark instead of UTF-16.
    cue.appendText(text, false, false, "\n");
}

//==================================================================================================
ITrackMediaBuffer::Lease TrackMediaImpl::getBuffer() const
{
    const std::lock_guard<std::mutex> sl(bufferMutex);
    // Null when nobody uses a buffer at the moment; unlike acquireBuffer, this does not make one.
    return buffer.lock();
}

ITrackMediaBuffer::Lease TrackMediaImpl::acquireBuffer()
{
    // One buffer for the capture thread and every decoder thread that ask at the same time; the lease
    // is promoted atomically, so it can never be taken from a buffer whose last user is just leaving.
    const std::lock_guard<std::mutex> sl(bufferMutex);
    if (auto existing = buffer.lock())
        return existing;
    ITrackMediaBuffer::Ptr made =
        filename.isNotEmpty() ? TrackMediaFileBuffer::New(*this)
                              : TrackMediaCircularBuffer::New(*this, ringInitialSize, ringMaximumSize);
    // The medium keeps just a weak reference, so the buffer goes with its last user and the next
    // request makes a new one. The local lease has to outlive the assignment, or the weak
    // reference would expire before the caller gets anything.
    auto lease = ITrackMediaBuffer::lease(made);
    buffer = lease;
    return lease;
}

juce::ReferenceCountedObjectPtr<IFileReader> TrackMediaImpl::createReader()
{
    // The lease is a temporary that ends with this statement. From then on the buffer lives
    // through what its readers and writers hold, such as the Hold kept by the file buffer's
    // reader.
    return acquireBuffer()->createReader();
}

juce::ReferenceCountedObjectPtr<IFileWriter> TrackMediaImpl::createWriter()
{
    return acquireBuffer()->createWriter();
}

} // namespace oc
