/*
 * Looks up queued tracks on a worker thread and hands each answer to the listeners. appendWork
 * puts a track into the queue, threadIdle drains the queue through lookup, and lookup fills a
 * MusicBrainzMetadata that goes out together with the track. The worker works only after start.
 */
#include <oc_core/webservices/musicbrainz/MusicBrainzProvider.h>

#include <oc_basics/tracer/CTracer.h>

namespace oc
{
MusicBrainzProvider::MusicBrainzProvider(OnDemandThreadPool& threadPool) : pool(threadPool) {}

MusicBrainzProvider::~MusicBrainzProvider()
{
    // The thread calls back into this object, so it has to end before the members are destroyed.
    stop();
}

void MusicBrainzProvider::start()
{
    started = true;
    worker.start(this);
}

void MusicBrainzProvider::stop()
{
    if (started)
        worker.stop(true);
}

void MusicBrainzProvider::appendWork(Track::Ptr track)
{
    queue.append(std::move(track), worker);
}

void MusicBrainzProvider::addListener(Listener* listener, kt::CallQueue* callQueue)
{
    listeners.add(listener, *callQueue);
}

void MusicBrainzProvider::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void MusicBrainzProvider::threadInit()
{
    worker.setPriority(0);
}

bool MusicBrainzProvider::threadIdle()
{
    return queue.drain([this](const Track::Ptr& item) { return lookup(item); }, "MusicBrainz, %s");
}

bool MusicBrainzProvider::lookup(const Track::Ptr& track)
{
    MusicBrainzMetadata answer;
    bool interrupted = false;
    const auto artist = track->getArtist();
    // A track without an artist is answered as failed. An artist with id 0, or with neither name
    // nor MBID, is not searched either, but that answer keeps success true with empty ids, so
    // found() is false.
    if (artist == nullptr)
        answer.success = false;
    else if (artist->ArtistID() != 0 && (artist->Name().isNotEmpty() || artist->MBID().isNotEmpty()))
    {
        answer.artistName = artist->Name();
        answer.title = track->getTitle();
        if (worker.interruptionPoint())
        {
            answer.success = false;
            answer.interrupted = interrupted = true;
            answer.error = "MusicBrainz, PrepareMediaImpl interrupted while searching for " + answer.artistName +
                           " - " + answer.title;
        }
        else
        {
            // Copies, because findMetadata receives answer as its output while these texts are its
            // input, and the error message below needs the searched names.
            const auto artistName = answer.artistName, title = answer.title;
            try
            {
                // findMetadata returns false on interruption, hence the negation.
                interrupted = !search.findMetadata(artistName, title, &worker, answer);
            }
            catch (const std::exception& e)
            {
                // interrupted stays false after an exception, so the failure is sent to the
                // listeners as the track's final answer.
                answer.success = false;
                answer.error = "MusicBrainz, PrepareMediaImpl failed while searching for " + artistName + " - " +
                               title + ": " + e.what();
                CTracer::Instance().Write(CTracer::ERROR, "%s", answer.error.toRawUTF8());
            }
        }
    }
    // An interrupted lookup runs again for the same track, so only that final answer goes out: one answer
    // per track.
    if (!interrupted)
        listeners.queue(&Listener::onMusicBrainzSearchFinished, track, answer);
    return interrupted;
}
} // namespace oc
