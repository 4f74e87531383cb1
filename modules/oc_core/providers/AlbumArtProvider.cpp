/*
 * Turns queued album searches into image files on one worker thread. Each item passes through a
 * store search, a size-limited download and a resize job on the shared pool, and then goes back to
 * the listeners through their queues. An interruption is passed up from every stage as a flag,
 * apart from plain failure: a failed item is finished without a cover, while an interrupted one is
 * kept for another attempt. The worker waits for the pool job, so the downloaded file and the task
 * stay valid while it runs.
 */
#include <oc_core/providers/AlbumArtProvider.h>

#include <oc_core/providers/AlbumArtResizerTask.h>
#include <oc_core/webservices/amazon/AmazonAPI.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequestFile.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <thread>

namespace oc
{
namespace
{
/** A cover download that gives up once the body grows past a limit (announced or received), so a
    wrong or hostile link cannot fill the disk. */
class CoverDownload : public OCHttpRequestFile
{
public:
    CoverDownload(kt::ThreadWithCallQueue* owner, const juce::File& target, juce::int64 limit)
        : OCHttpRequestFile(owner, target, "image/jpeg;image/png", ".jpg;.png"), maximum(limit)
    {
    }

    bool tooLarge() const { return exceeded; }

protected:
    int ProgressImpl(double total, double now, double upTotal, double up) override
    {
        // The announced size stops an oversized body early, and the received count catches one
        // whose size was not announced or was wrong. With the default limit of 10485760 bytes,
        // exactly that many pass and one more ends the transfer.
        if (total > (double) maximum || now > (double) maximum)
        {
            exceeded = true;
            return 1;
        }
        return OCHttpRequestFile::ProgressImpl(total, now, upTotal, up);
    }

private:
    juce::int64 maximum;
    bool exceeded = false;
};

bool isWebUrl(const juce::String& url)
{
    return url.startsWithIgnoreCase("http://") || url.startsWithIgnoreCase("https://");
}
} // namespace

AlbumArtProvider::AlbumArtProvider(OnDemandThreadPool& threadPool) : pool(threadPool)
{
}

AlbumArtProvider::~AlbumArtProvider()
{
    // The worker uses the queue and the listeners, so it has to end before the members are
    // destroyed.
    stop();
}

void AlbumArtProvider::start()
{
    started = true;
    worker.start(this);
}

void AlbumArtProvider::stop()
{
    // A provider that was never started has no worker to wait for.
    if (started)
        worker.stop(true);
}

void AlbumArtProvider::appendWork(Work::Ptr work)
{
    queue.append(std::move(work), worker);
}

void AlbumArtProvider::addListener(Listener* listener, kt::CallQueue* callQueue)
{
    listeners.add(listener, *callQueue);
}

void AlbumArtProvider::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void AlbumArtProvider::threadInit()
{
    worker.setPriority(0);
}

bool AlbumArtProvider::threadIdle()
{
    // The result of process tells the queue whether the item was interrupted and has to stay at
    // the front.
    return queue.drain([this](const Work::Ptr& item) { return process(*item); }, "Album art provider, %s");
}

bool AlbumArtProvider::process(Work& work)
{
    bool interrupted = false;
    // Reset because the item may be on its second attempt after an interruption.
    work.done = false;
    work.found = false;
    // Without an artist name or an album name there is nothing to search for; the item counts as
    // done, not found, and is still handed back.
    if (work.artistName.isEmpty() || work.album == nullptr || work.album->getName().isEmpty())
        work.done = true;
    else
    {
        AmazonAPI store;
        IAmazonAPI::Track found;
        interrupted = store.trackSearch(work.artistName, work.album->getName(), work.title, &worker, found);
        if (!interrupted && found.largeImageUrl.isNotEmpty())
        {
            const bool written = downloadAndResize(work.album, found.largeImageUrl, interrupted);
            if (!interrupted && written)
            {
                // The links are filled in only once the images are written, so an item that is not
                // found carries no new links.
                work.imageUrl = found.largeImageUrl;
                work.productPageUrl = found.productPageUrl;
                work.found = true;
            }
        }
        // Done means the search ran to its end, so it is also set when the store had no cover or
        // the download failed.
        work.done = !interrupted;
    }
    // An interrupted item stays at the front and is done again; handing it out now would let the library
    // read the very object this worker goes on writing.
    if (!interrupted)
        listeners.queue(&Listener::onAlbumArtSearchFinished, Work::Ptr(&work));
    return interrupted;
}

bool AlbumArtProvider::downloadAndResize(Album::Ptr album, const juce::String& imageUrl, bool& interrupted)
{
    // Only web links: a file:// or other scheme from an answer must never read local files.
    if (!isWebUrl(imageUrl))
        return false;
    const auto folder = Options::StorageDirectory().getChildFile("albums");
    // The name is the album's number, never a text from the answer, so the file stays inside the folder.
    const auto target = folder.getChildFile(juce::String(album->getAlbumID()));
    // Declared outside the try block so that the deletion at the end still reaches the file if a
    // later step throws.
    juce::File downloaded;
    bool ok = false;
    try
    {
        if (!folder.createDirectory())
            throw std::runtime_error("cannot create the albums folder");
        // The limit is read once per download; a change through setMaximumCoverSize applies from
        // the next one.
        CoverDownload download(&worker, target, maximumCoverSize.load());
        download.SetUrl(imageUrl);
        download.Perform();
        downloaded = download.Path();
        // Interruption is tested before success, so that a download cut short by the worker is
        // repeated and not recorded as a failure.
        if (download.Interrupted())
            interrupted = true;
        else if (download.Success() && !download.tooLarge() && download.ResponseCode() == 200)
        {
            auto task = std::make_unique<AlbumArtResizerTask>(album, downloaded);
            auto& jobs = pool.get();
            // The false keeps ownership here: the pool does not delete the task, which must
            // therefore live until the pool has let go of it.
            jobs.addJob(task.get(), false);
            while (jobs.contains(task.get()))
            {
                // Polling every 50 milliseconds lets the worker notice an interruption while the
                // resize is still running.
                if (worker.interruptionPoint())
                {
                    interrupted = true;
                    // Asks the job to stop and waits for it without a time limit, because the task
                    // is destroyed on leaving this block.
                    jobs.removeJob(task.get(), true, -1);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Read only after the job has left the pool, when its result is final.
            ok = !interrupted && task->getSuccess();
        }
    }
    catch (const std::exception& e)
    {
        // An exception counts as an ordinary failure: interrupted stays as it was, so the item is
        // not tried again on that account.
        CTracer::Instance().Write(CTracer::ERROR, "Downloading album art %s failed: %s",
                                  OCHttp::UrlForLog(imageUrl).toRawUTF8(),
                                  e.what());
        ok = false;
    }
    // The download is only raw material for the resize, so it goes after success and failure
    // alike; an empty path means none was obtained.
    if (downloaded != juce::File())
        downloaded.deleteFile();
    return ok;
}
} // namespace oc
