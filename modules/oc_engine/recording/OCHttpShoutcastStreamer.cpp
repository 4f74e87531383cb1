/*
 * Feeds one station connection into a medium held in memory for live playback. Received bytes go
 * through writeSome into the ring, and the medium is handed to the library only once the ring is
 * full or the connection ends. From then on a full ring is enlarged and the capture waits for the
 * player. Metadata changes the artist and title, which registerMedia passes on if the medium is
 * not in the library yet.
 */
#include <oc_engine/recording/OCHttpShoutcastStreamer.h>

#include <oc_engine/recording/detail/CaptureRound.h>

#include <oc_basics/strings/StringUtils.h>
#include <oc_data/tracks/Track.h>

#include <kt_concurrent/threads/InterruptibleThread.h>

namespace oc
{
OCHttpShoutcastStreamer::OCHttpShoutcastStreamer(kt::ThreadWithCallQueue* thread, ILibrary::Ptr lib, Radio::Ptr r,
                                                 TrackList::Ptr list, StreamerListeners& streamerListeners)
    : OCHttpShoutcast(thread),
      library(std::move(lib)),
      radio(std::move(r)),
      trackList(std::move(list)),
      listeners(streamerListeners)
{
}

OCHttpShoutcastStreamer::~OCHttpShoutcastStreamer() = default;

void OCHttpShoutcastStreamer::message(const juce::String& text)
{
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerMessage, Url(), text);
}

void OCHttpShoutcastStreamer::ParsedStartingImpl()
{
    message("Connecting");
}

bool OCHttpShoutcastStreamer::ParsedConnectedImpl()
{
    if (ContentType().isEmpty() && IcyMetaint() > 0)
    {
        message("No content type but icy info available, assuming an audio/mpeg stream");
        SetContentType("audio/mpeg");
    }
    if (!FeedFormat::IsAudio(ContentType()))
    {
        message("Stream format " + ContentType() + " is not supported, aborting");
        return false;
    }

    media = TrackMedia::New(radio, {}, ContentType());
    media->setCreated(juce::Time::getCurrentTime());
    media->setDeleted(true);
    writer = media->createWriter();
    if (writer == nullptr)
        return false;
    // Shown as the title, with an empty artist, until the station sends metadata.
    title = StringUtils::CleanedArtistTitleString(radio != nullptr ? radio->getName() : juce::String());

    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerConnected, Url(), IcyName(), IcyUrl(),
                    IcyGenre(), IcyBr(), (int) IcyMetaint());
    message("Connection successful");
    message(detail::CaptureRound::IcyInfo(*this));
    return true;
}

// Unlike a file's writer, the ring may take only part of the data. Only the bytes taken are
// counted in the medium, and the caller has to offer the rest again.
size_t OCHttpShoutcastStreamer::writeSome(const juce::uint8* data, size_t n)
{
    const size_t taken = writer->Write(data, n);
    if (taken > 0)
        media->bytesWritten(taken);
    return taken;
}

void OCHttpShoutcastStreamer::registerMedia()
{
    registered = true;
    library->addTrackMedia(media, trackList, artist, title, true);
}

// The wait returns true when it was interrupted, hence the negation. On another kind of thread it
// is a plain sleep that cannot be cut short.
bool OCHttpShoutcastStreamer::pause()
{
    // The pause waits on the capture thread's own interrupt, so a stop is not held up by it.
    if (auto* thread = kt::InterruptibleThread::getCurrentThread())
        return !thread->wait(doublingPauseMs);
    juce::Thread::sleep(doublingPauseMs);
    return true;
}

// Stores the whole chunk or gives up; `done` marks where the next attempt goes on, so no byte is
// skipped or repeated. Eight rounds make the ring 256 times its size and block this callback for
// up to 2 seconds.
bool OCHttpShoutcastStreamer::ParsedWriteImpl(void* data, size_t n)
{
    if (n == 0 || writer == nullptr)
        return true;
    auto* bytes = static_cast<const juce::uint8*>(data);
    size_t done = writeSome(bytes, n);
    if (done == n)
        return true;

    // The ring is full: the player can start now, and the ring grows while it catches up.
    if (!registered)
        registerMedia();
    for (int round = 0; round < maxBufferDoublings && done < n; ++round)
    {
        writer->resizeBuffer(writer->getBufferSize() * 2);
        if (!pause())
            return false;
        done += writeSome(bytes + done, n - done);
    }
    if (done < n)
    {
        message("The live buffer stays full, aborting");
        return false;
    }
    return true;
}

bool OCHttpShoutcastStreamer::ParsedMetadataReceivedImpl()
{
    message("New metadata \"" + Metadata() + "\"");
    const auto newArtist = StringUtils::CleanedArtistTitleString(MetadataArtist());
    const auto newTitle = StringUtils::CleanedArtistTitleString(MetadataTitle());
    if ((newArtist.isEmpty() && newTitle.isEmpty()) || (newArtist == artist && newTitle == title))
        return true;
    artist = newArtist;
    title = newTitle;
    // Only a medium that already belongs to a track is updated in the library. Before that the new
    // names just wait in the members for registerMedia.
    if (media != nullptr && dynamic_cast<Track*>(media->getITrack()) != nullptr)
        library->updateTrackMedia(media, artist, title, {}, 0, 0, {}, {}, true);
    return true;
}

void OCHttpShoutcastStreamer::ParsedFinishedImpl()
{
    if (media != nullptr)
    {
        // The writer goes before the medium is finished, and ParsedWriteImpl ignores data once it
        // is null.
        writer = nullptr;
        // A stream that ended before its ring ever filled still reaches the library.
        if (!registered && media->getOutOffset() > 0)
            registerMedia();
        media->finishWriting();
        library->finishTrackMedia(media, trackList);
        listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerMediaFinished, Url(), media);
        // A repeated call then skips this block and does not finish the medium twice.
        media = nullptr;
    }
    listeners.queue(&IShoutcastStreamer::Listener::onShoutcastStreamerFinished, Url());
}
} // namespace oc
