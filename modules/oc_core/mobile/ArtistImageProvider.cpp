/*
 * Serves one media at a time on a worker: GetImages queues the media, and threadIdle then either
 * replays the stored photos of its artist or searches for new ones. A found photo passes through a
 * download job and a resize job, and its prepared event comes back through callbackQueue, which
 * the worker empties itself. That keeps database access and the list of new photos on one thread.
 * Long steps poll interrupted(), so that a newer request can end them. On destruction the worker
 * stops first, then the tasks, and only then do the queue and the repositories go.
 */
#include <oc_core/mobile/ArtistImageProvider.h>

#include <oc_core/webservices/facebook/FacebookArtistImages.h>

#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/images/OrvaImage.h>

namespace oc
{
ArtistImageProvider::ArtistImageProvider(juce::ThreadPool& pool)
    : sharedPool(pool),
      database(Database::Create(Options::DatabaseFile())),
      artistRepository(std::make_unique<ArtistRepository>(database)),
      artistImageRepository(std::make_unique<ArtistImageRepository>())
{
    artistImageRepository->Init(database);
}

ArtistImageProvider::~ArtistImageProvider()
{
    // The order matters: a running worker could still add tasks, and running tasks still report to
    // the callback queue. The repositories go before the database they use.
    Stop();
    stopTasks();
    callbackQueue.close();
    artistImageRepository.reset();
    artistRepository.reset();
    database = nullptr;
}

void ArtistImageProvider::Start()
{
    started = true;
    worker.start(this);
}

void ArtistImageProvider::Stop()
{
    if (started)
        worker.stop(true);
}

void ArtistImageProvider::GetImages(Media::Ptr media)
{
    // A waiting call is what the search's interruption points look for.
    worker.queuef([this, media] { setCurrentMedia(media); });
}

void ArtistImageProvider::AddListener(Listener* listener, kt::CallQueue* queue)
{
    listeners.add(listener, *queue);
}

void ArtistImageProvider::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void ArtistImageProvider::setCurrentMedia(Media::Ptr media)
{
    currentMedia = std::move(media);
}

void ArtistImageProvider::threadInit()
{
    worker.setPriority(0);
}

// Latched: once an interruption is seen, every later check in the same pass reports it without
// asking the worker again. threadIdle resets it before the next pass.
bool ArtistImageProvider::interrupted()
{
    if (!wasInterrupted)
        wasInterrupted = worker.interruptionPoint();
    return wasInterrupted;
}

bool ArtistImageProvider::threadIdle()
{
    auto media = currentMedia;
    auto artist = media != nullptr ? media->MediaArtist() : nullptr;
    // Without an artist, or with id 0, there is nothing to look up; the request is dropped and no
    // finished event is sent.
    if (artist == nullptr || artist->ArtistID() == 0)
    {
        currentMedia = nullptr;
        return false;
    }
    wasInterrupted = false;
    bool again = false;
    try
    {
        // Stored photos are replayed only if an earlier search was completed and the option does
        // not force a new one. Both branches return true when cut short.
        const bool cut = artist->ImageSearchPerformed() && !Options::AlwaysSearchArtist()
                             ? loadStoredImages(media, *artist)
                             : searchImages(artist);
        if (!cut)
            listeners.queue(&Listener::OnArtistImageLoadFinished, media);
        else
        {
            // The timeout of 0 keeps removeAllJobs from blocking, so it is repeated until the
            // running downloads have noticed the request to exit.
            while (downloadPool.getNumJobs() > 0)
            {
                juce::Thread::sleep(50);
                downloadPool.removeAllJobs(true, 0);
            }
            // Other users have jobs in this pool too, so its jobs are waited for, not removed.
            while (sharedPool.getNumJobs() > 0)
                juce::Thread::sleep(50);
            again = true;
        }
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    // Photos finished before a cut or an error are still stored here, and their events do not leak
    // into the next pass.
    drainCallbacks();
    storedBySearch.clear();
    // A request that cut this one short has already replaced the media.
    if (currentMedia == media)
        currentMedia = nullptr;
    return again;
}

void ArtistImageProvider::drainCallbacks()
{
    while (callbackQueue.synchronize())
    {
    }
}

bool ArtistImageProvider::loadStoredImages(Media::Ptr media, Artist& artist)
{
    // A newer request arriving during this pause ends the pass before the database is read.
    juce::Thread::sleep(250);
    if (interrupted())
        return true;
    std::vector<ArtistImage::Ptr> images;
    artistImageRepository->GetByArtistID(artist.ArtistID(), images);
    if (interrupted())
        return true;
    for (auto& image : images)
    {
        if (image->IsValid())
        {
            juce::Thread::sleep(250);
            listeners.queue(&Listener::OnArtistImage, media, image);
        }
        if (interrupted())
            return true;
    }
    return false;
}

bool ArtistImageProvider::searchImages(Artist::Ptr artist)
{
    // Cleared in the object first, so after a cut the next request for this artist object searches
    // again instead of replaying a partial result.
    artist->ImageSearchPerformed(false);
    if (artist->Name().isEmpty())
    {
        // A nameless artist cannot be searched for; marking it as done keeps later requests from
        // trying again.
        writeSearchPerformed(artist);
        return false;
    }
    // The photos of the last search stay until this one has found new ones.
    std::vector<ArtistImage::Ptr> oldImages;
    artistImageRepository->GetByArtistID(artist->ArtistID(), oldImages);

    FacebookArtistImages search(artist, OrvaImage::ThumbCount());
    search.SetArtistImageFound([this](ArtistImage::Ptr image) { imageFound(std::move(image)); });
    if (search.Perform(&worker) || interrupted())
        return true;
    // Downloads come first because each successful one adds its resize job before it ends. Once
    // that pool is empty, this search adds nothing more to the shared one.
    if (waitForPool(downloadPool) || waitForPool(sharedPool))
        return true;
    // The last events may have been queued after the final pass of the wait loop; without this,
    // their photos would be missing from storedBySearch.
    drainCallbacks();
    if (!storedBySearch.empty())
        replaceOldImages(*artist, oldImages);
    writeSearchPerformed(artist);
    return false;
}

bool ArtistImageProvider::waitForPool(juce::ThreadPool& pool)
{
    while (pool.getNumJobs() > 0)
    {
        drainCallbacks();
        juce::Thread::sleep(50);
        if (interrupted())
            return true;
    }
    return false;
}

// The new photos were already inserted one by one next to the old. Deleting by artist removes both
// sets, so the new ones are inserted again in the same transaction. With 5 old and 3 new photos, 8
// rows become 3.
void ArtistImageProvider::replaceOldImages(Artist& artist, const std::vector<ArtistImage::Ptr>& oldImages)
{
    try
    {
        auto transaction = artistImageRepository->transaction();
        artistImageRepository->DeleteByArtistID(artist.ArtistID());
        for (auto& image : storedBySearch)
            artistImageRepository->Insert(image);
        transaction.commit();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
        // The old rows still count after a failure, so the old images must not be cleaned up.
        return;
    }
    for (auto& image : oldImages)
        image->Cleanup();
}

void ArtistImageProvider::writeSearchPerformed(Artist::Ptr artist)
{
    artist->ImageSearchPerformed(true);
    artistRepository->update(artist);
}

void ArtistImageProvider::imageFound(ArtistImage::Ptr image)
{
    // Registered before the job is added, so that the prepared event cannot be missed. The pool
    // deletes the job.
    image->AddListener(this, callbackQueue);
    downloadPool.addJob(new ArtistImageDownloadTask(currentMedia, image, sharedPool, taskState), true);
}

// Runs on the worker, from drainCallbacks. A photo finished after the media has changed to another
// artist is stored but not announced.
void ArtistImageProvider::OnArtistImagePrepared(ArtistImage::Ptr image)
{
    if (image->IsValid())
    {
        artistImageRepository->Insert(image);
        storedBySearch.push_back(image);
        auto artist = currentMedia != nullptr ? currentMedia->MediaArtist() : nullptr;
        if (artist != nullptr && artist->ArtistID() == image->ArtistID())
            listeners.queue(&Listener::OnArtistImage, currentMedia, image);
    }
    image->RemoveListener(this);
}

// The flag also reaches resize jobs, which removeAllJobs on the download pool does not touch.
// Waiting for the count to reach zero covers tasks still queued as well as running ones.
void ArtistImageProvider::stopTasks()
{
    taskState->stop = true;
    downloadPool.removeAllJobs(true, 10000);
    // Resizing runs on a pool the provider does not own; its tasks report to this provider.
    while (taskState->alive.load() > 0)
        juce::Thread::sleep(5);
}
} // namespace oc
