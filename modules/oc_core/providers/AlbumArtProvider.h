#pragma once

#include <oc_core/providers/OnDemandThreadPool.h>
#include <oc_core/providers/detail/DrainingWorkQueue.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_data/library/Album.h>
#include <oc_data/library/Artist.h>
#include <oc_data/tracks/Track.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Finds a cover and a store product page for a track's album and writes the album's two images.

    The library owns one provider beside the MusicBrainz provider and queues a `Work` item for each album
    whose cover was not searched yet. The provider searches the store on its worker (named
    "MusicBrainzProvider Worker" like its neighbour's), downloads the large image into the "albums"
    folder of the storage folder, lets an `AlbumArtResizerTask` on the library's thread pool write the
    now-playing and playlist images, and queues the same item back as `onAlbumArtSearchFinished`, found
    or not. Items run one at a time in queue order; an interrupted item stays at the front and is done
    again after the worker's queued calls, and only then handed back, so the library never reads an item
    the worker is still filling.
*/
class AlbumArtProvider : private kt::ThreadWithCallQueue::EntryPoints
{
public:
    /** One album-art search: filled by the library, completed by the provider. */
    class Work : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Work>;

        Artist::Ptr artist;
        Album::Ptr album;
        Track::Ptr track;
        /** Artist name and title from the MusicBrainz answer. */
        juce::String artistName;
        juce::String title;
        /** Set when the search ran to its end, found or not; false after an interruption. */
        bool done = false;
        /** Set when a cover was found and written; a search that found nothing changes nothing. */
        bool found = false;
        /** Social-network page of the artist (artist-photo path only). */
        juce::String artistPageID;
        juce::String artistPageLink;
        /** The cover that was downloaded and written. */
        juce::String imageUrl;
        /** The album's shop link; the store search does not give one, so it stays empty. */
        juce::String albumShopUrl;
        /** Store page of the found product: the track's shop link. */
        juce::String productPageUrl;
    };

    /** Receives finished items on the queue it registered with (the library's). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onAlbumArtSearchFinished(Work::Ptr work) = 0;
    };

    /** The pool (the library's, one thread) runs the image jobs; it is made with the first. */
    explicit AlbumArtProvider(OnDemandThreadPool& pool);
    /** Stops the worker if it still runs. */
    ~AlbumArtProvider() override;

    /** [[ any_thread ]] */
    void start();
    /** Stops the worker and waits for it. [[ any_thread but the worker ]] */
    void stop();

    /** Queues the item and wakes the worker unless it is already working through its queue.
        [[ any_thread ]] */
    void appendWork(Work::Ptr work);

    /** [[ any_thread ]] */
    void addListener(Listener* listener, kt::CallQueue* queue);
    /** [[ any_thread ]] */
    void removeListener(Listener* listener);

    /** Largest cover accepted for download, in bytes (10 MiB unless changed). */
    void setMaximumCoverSize(juce::int64 bytes) { maximumCoverSize = bytes; }

private:
    bool threadIdle() override;
    void threadInit() override;
    /** Returns true when the worker was interrupted. */
    bool process(Work& work);
    /** Downloads the cover and writes the album images; false on any failure. Sets interrupted. */
    bool downloadAndResize(Album::Ptr album, const juce::String& imageUrl, bool& interrupted);

    OnDemandThreadPool& pool;
    kt::ThreadWithCallQueue worker{"MusicBrainzProvider Worker"};
    detail::DrainingWorkQueue<Work::Ptr> queue;
    kt::Listeners<Listener> listeners;
    std::atomic<juce::int64> maximumCoverSize{10 * 1024 * 1024};
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE(AlbumArtProvider)
};
} // namespace oc
