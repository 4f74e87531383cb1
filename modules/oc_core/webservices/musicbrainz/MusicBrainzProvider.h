#pragma once

#include <oc_core/webservices/musicbrainz/MusicBrainzMetadata.h>
#include <oc_core/webservices/musicbrainz/MusicBrainzSearch.h>

#include <oc_core/providers/OnDemandThreadPool.h>
#include <oc_core/providers/detail/DrainingWorkQueue.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_data/tracks/Track.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Completes newly recorded tracks from MusicBrainz: album, year and ids.

    The library owns one provider and hands it each new track with an artist name and a title; the
    provider looks the tracks up one at a time, in the order they came, on its worker
    "MusicBrainzProvider Worker", at most one request per second, and queues every answer (also a
    failure or "nothing found") to its listeners as `onMusicBrainzSearchFinished`. A lookup that a call
    queued to the worker interrupts keeps its track at the front and runs again afterwards; only that
    final run is answered, so each track gets exactly one answer (none when the provider stops first).
*/
class MusicBrainzProvider : private kt::ThreadWithCallQueue::EntryPoints
{
public:
    /** Receives the answers on the queue it registered with (the library's). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onMusicBrainzSearchFinished(Track::Ptr track, MusicBrainzMetadata metadata) = 0;
    };

    /** The pool is the library's; it is kept for the album-art side and not used by the lookups. */
    explicit MusicBrainzProvider(OnDemandThreadPool& pool);
    /** Stops the worker if it still runs. */
    ~MusicBrainzProvider() override;

    /** Starts the worker; tracks appended before wait in the queue. [[ any_thread ]] */
    void start();
    /** Stops the worker and waits for it; a lookup in flight is abandoned. [[ any_thread but the worker ]] */
    void stop();

    /** Queues a lookup of the track (by its artist's name and its title) and wakes the worker unless it
        is already working through its queue. [[ any_thread ]] */
    void appendWork(Track::Ptr track);

    /** [[ any_thread ]] */
    void addListener(Listener* listener, kt::CallQueue* queue);
    /** [[ any_thread ]] */
    void removeListener(Listener* listener);

    /** The service and the request spacing the lookups use (tests shorten the spacing). */
    MusicBrainzSearch& getSearch() { return search; }

private:
    bool threadIdle() override;
    void threadInit() override;
    /** Returns true when the worker was interrupted; the answer is delivered in every other case. */
    bool lookup(const Track::Ptr& track);

    OnDemandThreadPool& pool;
    kt::ThreadWithCallQueue worker{"MusicBrainzProvider Worker"};
    MusicBrainzSearch search;
    detail::DrainingWorkQueue<Track::Ptr> queue;
    kt::Listeners<Listener> listeners;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE(MusicBrainzProvider)
};
} // namespace oc
