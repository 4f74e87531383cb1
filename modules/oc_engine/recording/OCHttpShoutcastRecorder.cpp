/*
 * Writes one station connection to disk and cuts it into songs. Received bytes go to `current`
 * and, after a title change, also to `previous`, until enough audio follows the change for
 * CalculateEndpoint to place the cut. The metadata callback opens each new song with a preroll
 * copied from the old file, so the cut may also fall before the announced change. `splitPending`
 * is set while both media grow. ParsedFinishedImpl closes whatever is still open when the
 * connection ends.
 */
#include <oc_engine/recording/OCHttpShoutcastRecorder.h>

#include <oc_engine/recording/detail/CaptureRound.h>

#include <oc_basics/db/Database.h>
#include <oc_basics/files/FileWriter.h>
#include <oc_basics/files/SubregionReader.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/audio/EndpointDetection.h>

#include <algorithm>

namespace oc
{
namespace
{
/** Stations without a bitrate are taken for 128 kbit/s. */
constexpr int fallbackBitrate = 128;
} // namespace

// A recording without a writer accepts the bytes and drops them, so ParsedWriteImpl can write to
// `previous` whether or not a split is pending. The size grows only after a successful write,
// because later cut positions are computed from it.
bool OCHttpShoutcastRecorder::Recording::write(const void* data, size_t n)
{
    if (writer == nullptr || n == 0)
        return true;
    const bool written = writer->Write(data, n);
    if (written)
    {
        size += (juce::int64) n;
        media->bytesWritten(n);
    }
    return written;
}

OCHttpShoutcastRecorder::OCHttpShoutcastRecorder(kt::ThreadWithCallQueue* thread, ILibrary::Ptr lib,
                                                 Radio::Ptr r, TrackList::Ptr list, const juce::String& path,
                                                 bool splitStream, bool dumpWindows,
                                                 StreamerListeners& streamerListeners)
    : OCHttpShoutcast(thread),
      library(std::move(lib)),
      radio(std::move(r)),
      trackList(std::move(list)),
      split(splitStream),
      dumpSearchWindows(dumpWindows),
      folder(path.isNotEmpty() ? juce::File(path) : juce::File()),
      listeners(streamerListeners)
{
    batching.watch(Session());
    const auto now = juce::Time::getCurrentTime();
    // The station's name and the start time stand in as artist and title until metadata replaces
    // them; the connection's first file is named after them.
    artist = StringUtils::CleanedArtistTitleString(radio != nullptr ? radio->getName() : juce::String());
    title = StringUtils::getDateTimeString(now, Options::Lang());
    // One tag for the whole connection: CreateRecordingTrack stamps it on each medium, so the
    // songs of one capture share it.
    streamTag = Database::ToEpoch(now);
}

OCHttpShoutcastRecorder::~OCHttpShoutcastRecorder() = default;

void OCHttpShoutcastRecorder::setRecordingParameters(const RadioStream& stream)
{
    setRecordingParameters(stream.SearchWindowLength(), stream.SearchWindowOffset(), stream.PrePadding(),
                           stream.PostPadding(), stream.LoudnessFrameWindowSize(),
                           stream.LoudnessAnalyzeWindowSize());
}

// The first four values are milliseconds. They are turned into bytes only where they are used,
// because the bitrate is known only once the station has answered.
void OCHttpShoutcastRecorder::setRecordingParameters(int length, int offset, int pre, int post, int frameWindow,
                                                     int analyzeWindow)
{
    searchWindowLength = length;
    searchWindowOffset = offset;
    prePadding = pre;
    postPadding = post;
    loudnessFrameWindowSize = frameWindow;
    loudnessAnalyzeWindowSize = analyzeWindow;
}

// The factor 0.125 turns bits into bytes: 1000 ms at 128 kbit/s are 131072 bits, hence 16384
// bytes. A fraction of a byte is cut off.
juce::int64 OCHttpShoutcastRecorder::Bytes(int ms, int icyBr)
{
    const double bps = (icyBr < 1 ? fallbackBitrate : icyBr) * 1024.0;
    return (juce::int64) (ms * bps / 1000.0 * 0.125);
}

// May be below 1 when the station names no bitrate; Bytes then counts with its fallback.
int OCHttpShoutcastRecorder::bitrate() const
{
    return IcyBr();
}

void OCHttpShoutcastRecorder::message(const juce::String& text)
{
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerMessage, Url(), text);
}

void OCHttpShoutcastRecorder::ParsedStartingImpl()
{
    message("Connecting");
}

// Builds the file name from the `artist` and `title` members, so a caller must set them first. The
// dash appears only between two non-empty parts: an empty title leaves the artist alone.
TrackMedia::Ptr OCHttpShoutcastRecorder::CreateRecordingTrack()
{
    auto name = artist.trim();
    if (name.isNotEmpty() && title.trim().isNotEmpty())
        name << " - ";
    name << title.trim();
    auto fileName = TrackMedia::createUniqueFilename(name, FeedFormat::GetType(ContentType()));
    // The unique name is made of a cleaned, legal file name; only the folder is ours to choose.
    if (folder != juce::File())
        fileName = folder.getChildFile(juce::File(fileName).getFileName()).getFullPathName();
    auto media = TrackMedia::New(radio, fileName, ContentType());
    media->setCreated(juce::Time::getCurrentTime());
    media->setStreamTag(streamTag);
    return media;
}

bool OCHttpShoutcastRecorder::ParsedConnectedImpl()
{
    // Must come before the format check and before the medium is created, since both the check and
    // the file's type depend on the content type.
    if (ContentType().isEmpty() && IcyMetaint() > 0)
    {
        CTracer::Instance().Write(CTracer::ERROR,
                                  "No content type but icy info available, assuming an audio/mpeg stream.");
        SetContentType("audio/mpeg");
    }
    if (!FeedFormat::IsAudio(ContentType()))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Stream format %s is not supported",
                                  ContentType().toRawUTF8());
        return false;
    }

    current.media = CreateRecordingTrack();
    // The first medium begins wherever the connection joined the broadcast, possibly in mid-song,
    // so with splitting the option decides its partial flag. An unsplit capture is never partial.
    current.media->setPartial(split ? Options::RemovePartialMedias() : false);
    current.writer = current.media->createWriter();
    if (current.writer == nullptr || !current.writer->Open())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Cannot write the recording %s",
                                  current.media->getFile().getFullPathName().toRawUTF8());
        // Without a medium, ParsedWriteImpl ignores data and finish has nothing to register.
        current = {};
        return false;
    }

    // Only the connection is batched: the headers, a redirect or an error page arrive as they come.
    batching.start(Session(), (int) Bytes(readBatchMs, IcyBr()));
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerConnected, Url(), IcyName(), IcyUrl(),
                    IcyGenre(), IcyBr(), (int) IcyMetaint());
    message("Connection successful");
    message(detail::CaptureRound::IcyInfo(*this));
    return true;
}

// The begin is set before the library gets the medium, and listeners are told last, so they hear
// of a medium already handed over. The flag keeps finish from adding it a second time.
void OCHttpShoutcastRecorder::registerMedia(Recording& recording, int primeFrames, juce::int64 begin)
{
    recording.media->updateBegin(primeFrames, begin);
    library->addTrackMedia(recording.media, trackList, artist, title, true);
    recording.registered = true;
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerNewMedia, Url(), recording.media);
}

// Stores a chunk in both open media, then checks two things that depend on the amount received:
// whether to stop waiting for a first title, and whether a pending split has enough audio to be
// cut. Returns false when a write fails.
bool OCHttpShoutcastRecorder::ParsedWriteImpl(void* data, size_t n)
{
    batching.received();
    if (n == 0 || current.media == nullptr)
        return true;
    if (!current.write(data, n) || !previous.write(data, n))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Cannot write the recording %s",
                                  current.media->getFile().getFullPathName().toRawUTF8());
        return false;
    }
    totalBytes += n;

    if (waitingForFirstMetadata)
    {
        // At 128 kbit/s the limit is 256000 bytes, about 15.6 seconds by the count in Bytes, and
        // the same time at other bitrates. After it the medium is registered under the station's
        // name and start time, and a later title change makes a real split. An unsplit recording
        // is registered here too, since TitleHasChanged is false for it.
        const auto limit = (juce::uint64) (IcyBr() > 0 ? IcyBr() : fallbackBitrate) * 2000;
        if (totalBytes >= limit)
        {
            message("Warning! No metadata in stream");
            waitingForFirstMetadata = false;
            registerMedia(current, 0, 0);
        }
    }

    if (splitPending)
    {
        // The window is centred on the title change, shifted by the offset. With an 8000 ms
        // window, no offset and 1000 ms of post padding at 128 kbit/s, it reaches 65536 bytes to
        // either side, and the cut waits until the old file holds more than 81920 bytes after the
        // change.
        const auto br = bitrate();
        const auto w = SearchWindowBytes(br);
        auto h = changePosition + SearchOffsetBytes(br) + w / 2;
        if (h + PostPaddingBytes(br) < previous.size)
        {
            h = std::min(h, previous.size);
            CalculateEndpoint(std::max<juce::int64>(0, h - w), h);
        }
    }
    return true;
}

bool OCHttpShoutcastRecorder::TitleHasChanged() const
{
    if (!split)
        return false;
    const auto newArtist = StringUtils::CleanedArtistTitleString(MetadataArtist());
    const auto newTitle = StringUtils::CleanedArtistTitleString(MetadataTitle());
    // Metadata with neither artist nor title is no new song; the running one goes on.
    if (newArtist.isEmpty() && newTitle.isEmpty())
        return false;
    return newArtist != artist || newTitle != title;
}

// Handles a title change in a fixed order: settle a split still pending, take over the new names,
// then either retitle the first medium or open a new one. The first title does not split, because
// what was received before it belongs to the medium that is not yet registered.
bool OCHttpShoutcastRecorder::ParsedMetadataReceivedImpl()
{
    message("New metadata \"" + Metadata() + "\"");
    if (!TitleHasChanged() || current.media == nullptr)
        return true;

    const auto w = SearchWindowBytes(bitrate());
    // The next title came before the last split had its full window, so it is cut now with the
    // audio at hand, at most one window and not reaching before the new medium's first byte. This
    // has to precede the lines below, which overwrite `changePosition` and `previous`.
    if (splitPending)
        CalculateEndpoint(std::max<juce::int64>(0, previous.size - std::min(w, current.size)), previous.size);

    artist = StringUtils::CleanedArtistTitleString(MetadataArtist());
    title = StringUtils::CleanedArtistTitleString(MetadataTitle());
    // Counted in the file that is current now, which becomes `previous` when a split follows.
    changePosition = current.size;

    juce::int64 preroll = 0;
    if (waitingForFirstMetadata)
    {
        waitingForFirstMetadata = false;
    }
    else
    {
        previous = std::move(current);
        current = {};
        splitPending = true;

        // Half a window plus the pre padding is copied from the old file, so the new medium
        // already holds the audio if detection places the cut before the change.
        const auto from = std::max<juce::int64>(0, changePosition - w / 2 - PrePaddingBytes(bitrate()));
        current.media = CreateRecordingTrack();
        current.writer = current.media->createWriter();
        auto reader = SubregionReader::Create(previous.media->getFile(), from, changePosition);
        if (current.writer == nullptr || !current.writer->Open() || !reader->Open() ||
            !current.writer->Write(*reader))
        {
            CTracer::Instance().Write(CTracer::ERROR, "Cannot write the recording %s",
                                      current.media->getFile().getFullPathName().toRawUTF8());
            // The old song stays in `previous` for finish to keep whole; the new medium,
            // unregistered and with size 0, has its files removed there.
            return false;
        }
        preroll = std::max<juce::int64>(0, current.media->getFile().getSize());
        current.size = preroll;
        current.media->bytesWritten((size_t) preroll);
        // Both files now end at the same stream byte, so the new one starts its own length
        // earlier. With an old medium at stream offset 0, 1000000 bytes long, and a preroll of
        // 65536, the new one starts at 934464.
        current.media->setStreamInOffset(previous.media->getStreamInOffset() + previous.size - preroll);
    }

    // Until the cut is found, the new song begins right after its preroll, at the announced
    // change.
    registerMedia(current, 10, preroll);
    return true;
}

// Copies the window beside the recording: bytes 1000 to 2000 of song.mp3 go to
// song_searchwindow_in_.1000_out_2000.mp3. A failure is only logged and the cut goes ahead.
void OCHttpShoutcastRecorder::dumpSearchWindow(juce::int64 begin, juce::int64 end)
{
    const auto file = previous.media->getFile();
    const auto dump = file.getSiblingFile(file.getFileNameWithoutExtension() + "_searchwindow_in_." +
                                          juce::String(begin) + "_out_" + juce::String(end) +
                                          file.getFileExtension());
    auto reader = SubregionReader::Create(file, begin, end);
    FileWriter writer(dump);
    if (!reader->Open() || !writer.Open() || !writer.Write(*reader))
        CTracer::Instance().Write(CTracer::ERROR, "Cannot write the search window %s",
                                  dump.getFullPathName().toRawUTF8());
    writer.Close();
}

juce::int64 OCHttpShoutcastRecorder::detectEndpoint(juce::int64 begin, juce::int64 end)
{
    // The detection runs inside libcurl's write callback: whatever it throws stays here, and the cut then
    // falls on the title change, as the station announced it.
    try
    {
        auto reader = SubregionReader::Create(previous.media->getFile(), begin, end);
        if (reader->Open())
        {
            EndpointDetection detection(loudnessFrameWindowSize, loudnessAnalyzeWindowSize);
            detection.Init(previous.media->getContentType(), reader);
            // The detection counts from the window's start. An offset can push the change out of
            // the window: 5000 ms with an 8000 ms window starts it 1000 ms after the change, and
            // then no hint is given.
            if (changePosition >= begin && changePosition < end)
                detection.AnnouncedByteOffset(changePosition - begin);
            detection.Execute();
            return begin + detection.EndpointByteOffset();
        }
        CTracer::Instance().Write(CTracer::ERROR, "Cannot read the search window of %s",
                                  previous.media->getFile().getFullPathName().toRawUTF8());
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::WARNING, "End-point detection in %s: %s; cutting at the title change",
                                  previous.media->getFile().getFullPathName().toRawUTF8(), e.what());
    }
    return changePosition;
}

void OCHttpShoutcastRecorder::CalculateEndpoint(juce::int64 begin, juce::int64 end)
{
    if (dumpSearchWindows)
        dumpSearchWindow(begin, end);

    auto endpoint = detectEndpoint(begin, end);
    // A song never ends before it began, nor after the bytes the file holds; and the new medium cannot
    // begin before its first byte (the start of its preroll), or the two would not join.
    const auto prerollStart = previous.size - current.size;
    endpoint = std::max(endpoint, previous.media->getInOffset());
    endpoint = std::clamp<juce::int64>(endpoint, std::max<juce::int64>(0, prerollStart), previous.size);

    // The same stream byte, counted in the new file: with the preroll starting at 934464, an
    // endpoint of 1010000 gives 75536.
    const auto newBegin = std::clamp<juce::int64>(endpoint - prerollStart, 0, current.size);
    current.media->updateBegin(10, newBegin);
    library->updateTrackMedia(current.media);

    // The writer is let go before the medium is finished. Clearing `previous` and the flag
    // afterwards sends further bytes to `current` alone.
    previous.writer = nullptr;
    previous.media->finishWriting(endpoint);
    library->finishTrackMedia(previous.media, trackList);
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerMediaFinished, Url(), previous.media);
    previous = {};
    splitPending = false;
}

// Ends a recording at its full file size and empties it, so a second call does nothing. An
// unregistered one without bytes is deleted and no listener hears of it.
void OCHttpShoutcastRecorder::finish(Recording& recording)
{
    if (recording.media == nullptr)
        return;
    recording.writer = nullptr;
    if (!recording.registered)
    {
        // A connection that ended before its medium was announced: what arrived is still kept.
        if (recording.size <= 0)
        {
            recording.media->removeFiles();
            recording = {};
            return;
        }
        registerMedia(recording, 0, 0);
    }
    recording.media->setPartial(split ? Options::RemovePartialMedias() : false);
    recording.media->finishWriting(std::max<juce::int64>(0, recording.media->getFile().getSize()));
    library->finishTrackMedia(recording.media, trackList);
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerMediaFinished, Url(), recording.media);
    recording = {};
}

int OCHttpShoutcastRecorder::ProgressImpl(double downloadTotal, double downloaded, double uploadTotal,
                                          double uploaded)
{
    // Progress calls also come while no data does, which ParsedWriteImpl cannot report to the
    // batching.
    batching.idle();
    return OCHttpShoutcast::ProgressImpl(downloadTotal, downloaded, uploadTotal, uploaded);
}

// The older medium is finished first, so listeners get the songs in broadcast order and the end of
// the connection last.
void OCHttpShoutcastRecorder::ParsedFinishedImpl()
{
    // A split still pending is not cut: both media are kept whole, nothing received is lost.
    finish(previous);
    splitPending = false;
    finish(current);
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerFinished, Url());
}
} // namespace oc
