#pragma once

#include <oc_core/entities/ArtistImageRepository.h>
#include <oc_core/entities/Media.h>
#include <oc_core/mobile/ArtistImageTasks.h>

#include <oc_data/library/ArtistRepository.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <memory>
#include <vector>

namespace oc
{
/** Supplies the photos of the artist of the playing media for the slideshow: replays the photos stored for
    the artist, or searches them, downloads and resizes each one found, stores and announces it.

    Requests, the search, every database write and every event run on the provider's own worker; downloads
    run on a private pool and resizing on a pool shared with the rest of the mobile layer. A new request cuts
    a search short. An artist's stored photos are replaced only once a complete search found new ones, so a
    search that fails (offline) or is cut short loses nothing. */
class ArtistImageProvider : private ArtistImage::Listener, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    class Listener
    {
    public:
        virtual void OnArtistImage(Media::Ptr media, ArtistImage::Ptr image) = 0;
        /** The load or search for the media's artist ended without interruption. */
        virtual void OnArtistImageLoadFinished(Media::Ptr media) = 0;

    protected:
        ~Listener() = default;
    };

    explicit ArtistImageProvider(juce::ThreadPool& sharedPool);
    ~ArtistImageProvider() override;

    void Start();
    void Stop();

    /** [[ any_thread ]] Serves the media's artist next, cutting a search in progress short. */
    void GetImages(Media::Ptr media);

    void AddListener(Listener* listener, kt::CallQueue* queue);
    void RemoveListener(Listener* listener);

private:
    void OnArtistImagePrepared(ArtistImage::Ptr image) override;
    void threadInit() override;
    bool threadIdle() override;

    void setCurrentMedia(Media::Ptr media);
    bool loadStoredImages(Media::Ptr media, Artist& artist);
    bool searchImages(Artist::Ptr artist);
    void imageFound(ArtistImage::Ptr image);
    /** Runs the prepared events until the pool is empty; true when a request came in meanwhile. */
    bool waitForPool(juce::ThreadPool& pool);
    void replaceOldImages(Artist& artist, const std::vector<ArtistImage::Ptr>& oldImages);
    void writeSearchPerformed(Artist::Ptr artist);
    bool interrupted();
    void drainCallbacks();
    void stopTasks();

    Media::Ptr currentMedia;
    kt::ThreadWithCallQueue worker{"ArtistImageProvider"};
    kt::ManualCallQueue callbackQueue{"ArtistImageProvider CallbackWorker"};
    kt::Listeners<Listener> listeners;
    juce::ThreadPool downloadPool{3, 0, juce::Thread::Priority::background};
    juce::ThreadPool& sharedPool;
    std::shared_ptr<ArtistImageTaskState> taskState = std::make_shared<ArtistImageTaskState>();
    Database::Ptr database;
    std::unique_ptr<ArtistRepository> artistRepository;
    std::unique_ptr<ArtistImageRepository> artistImageRepository;
    /** The images stored by the search under way. */
    std::vector<ArtistImage::Ptr> storedBySearch;
    bool wasInterrupted = false;
    bool started = false;
};
} // namespace oc
