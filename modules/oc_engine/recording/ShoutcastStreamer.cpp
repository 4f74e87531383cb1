/*
 * Finds a playable stream for one station and plays it, one round per connectOnce() call on the
 * capture thread. A round probes the station's playlists in order, falls back to the web service
 * when they yield nothing, and then blocks in the transfer until it ends. The two kinds of result
 * run opposite ways: connectOnce() returns false for a stop, while getStream() returns true for an
 * interruption and reports success through found.
 */
#include <oc_engine/recording/ShoutcastStreamer.h>

#include <oc_engine/recording/OCHttpShoutcastStreamer.h>
#include <oc_engine/recording/detail/CaptureRound.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/radiosources/OCHttpAnalyzer.h>
#include <oc_core/webservices/WebAPI.h>
#include <oc_data/radio/RadioPlaylist.h>

#include <memory>

namespace oc
{
namespace
{
bool isHttpUrl(const juce::String& url)
{
    return url.startsWithIgnoreCase("http://") || url.startsWithIgnoreCase("https://");
}

class ShoutcastStreamerImpl : public detail::CaptureThread
{
public:
    ShoutcastStreamerImpl(kt::ThreadWithCallQueue* t, ILibrary::Ptr lib, Radio::Ptr r, TrackList::Ptr list,
                          bool dump)
        : CaptureThread(t, std::move(lib), std::move(r), std::move(list)), dumpStream(dump)
    {
    }

    // Stopping has to happen here: once this destructor is done, connectOnce() is pure virtual
    // again and a running round could still call it.
    ~ShoutcastStreamerImpl() override { stopThread(); }

private:
    bool connectOnce() override
    {
        auto& streams = radio->Streams();
        // This is the radio's own list, emptied so that each round resolves the addresses afresh.
        streams.clear();
        bool interrupted = false;
        for (const auto& playlist : radio->Playlists())
        {
            if (!streams.empty() || interrupted)
                break;
            RadioStream stream;
            bool found = false;
            interrupted = getStream(playlist, stream, found);
            if (found && !interrupted)
                streams.push_back(stream);
        }

        // Only a station the web service knows has a server ID; asking for 0 would fetch nothing useful.
        if (streams.empty() && !interrupted && radio->getServerID() > 0)
        {
            WebAPIResult result;
            interrupted = WebAPI::GetRadioStreams(*thread, radio->getServerID(), result, streams);
            if (!interrupted && !result.Success())
                detail::CaptureRound::logNoStreams(*radio, result);
        }
        if (interrupted)
            return false;
        if (streams.empty())
        {
            CTracer::Instance().Write(CTracer::ERROR, "Unable to connect at all to %s, no streams found",
                                      radio->getName().toRawUTF8());
            // Still true, because false means a stop and would skip the pause before the next
            // round.
            return true;
        }

        OCHttpShoutcastStreamer::Ptr connection =
            new OCHttpShoutcastStreamer(thread.get(), library, radio, trackList, listeners);
        connection->SetDumpStream(dumpStream);
        // Only the first stream is tried in a round, even when the web service returned several.
        connection->SetUrl(streams.front().Url());
        connection->Perform();
        // Checked before reporting, so that a deliberate stop is not recorded as a failed
        // connection.
        if (connection->Interrupted() || thread->interruptionPoint())
            return false;
        detail::CaptureRound::reportEnd(*connection, radio, *library);
        return true;
    }

    /** Resolves a playlist to its first audio stream; true when the thread was interrupted. */
    bool getStream(const RadioPlaylist& playlist, RadioStream& stream, bool& found)
    {
        // Caught per playlist, so that one failing document does not cost the round its remaining
        // playlists or the web service fallback.
        try
        {
            return getStream(playlist.Url(), 0, stream, found);
        }
        catch (const std::exception& e)
        {
            CTracer::Instance().Write(CTracer::ERROR, "Analyzing stream %s failed: %s",
                                      OCHttp::UrlForLog(playlist.Url()).toRawUTF8(), e.what());
            found = false;
            return false;
        }
    }

    bool getStream(const juce::String& url, int depth, RadioStream& stream, bool& found)
    {
        // Playlist documents come from anywhere: only web addresses are probed, and only so deep.
        if (!isHttpUrl(url))
        {
            CTracer::Instance().Write(CTracer::WARNING, "Not probing %s: not an http or https address",
                                      OCHttp::UrlForLog(url).toRawUTF8());
            return false;
        }
        // The station's own playlist has depth 0, so with a limit of 5 the levels 0 to 5 are
        // probed and an entry at depth 6 is refused.
        if (depth > ShoutcastStreamer::maxPlaylistDepth)
        {
            CTracer::Instance().Write(CTracer::WARNING, "Not probing %s: playlists nested deeper than %d",
                                      OCHttp::UrlForLog(url).toRawUTF8(), ShoutcastStreamer::maxPlaylistDepth);
            return false;
        }

        OCHttpAnalyzer probe(thread.get());
        probe.SetUrl(url);
        probe.Perform();
        // Asked first, so that a stop is not mistaken for a dead address, which would send the
        // search on to the next entry.
        if (probe.Interrupted())
            return true;
        if (!probe.WasConnected())
            return false;
        if (probe.IsAudio())
        {
            stream = probe.createStream();
            stream.RadioID(radio->getServerID());
            found = true;
            return false;
        }
        if (probe.IsPlaylist())
        {
            // Entries are searched depth first in their order; the first audio stream ends the
            // search at every level.
            for (const auto& entry : RadioPlaylist::AnalyzePlaylistStream(url, probe.ContentType(), probe.Response()))
            {
                if (getStream(entry, depth + 1, stream, found))
                    return true;
                if (found)
                    break;
            }
        }
        // Says only that nothing interrupted the search; whether a stream turned up is in found.
        return false;
    }

    bool dumpStream;
};
} // namespace

IShoutcastStreamer::Ptr ShoutcastStreamer::New(kt::ThreadWithCallQueue* thread, ILibrary::Ptr library,
                                               Radio::Ptr radio, TrackList::Ptr trackList, bool dumpStream)
{
    return new ShoutcastStreamerImpl(thread, std::move(library), std::move(radio), std::move(trackList),
                                     dumpStream);
}
} // namespace oc
