/*
 * Turns a photo's address into the scaled copies the slideshow shows, in two pool jobs. The
 * download job writes the original into the artist's folder and, on success, adds the resize job
 * to the shared pool; that one makes three copies, deletes the original and signals the image as
 * prepared. Both jobs count themselves in a shared state, whose stop flag ends the resizing early
 * and whose count tells the owner when no task is left.
 */
#include <oc_core/mobile/ArtistImageTasks.h>

#include <oc_basics/files/FileUtils.h>
#include <oc_basics/http/OCHttpRequestFile.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/images/OrvaImage.h>
#include <oc_data/library/Artist.h>

#include <juce_graphics/juce_graphics.h>

namespace oc
{
namespace
{
/** A photo download that gives up once the body grows past the limit, announced or received. */
class PhotoDownload : public OCHttpRequestFile
{
public:
    explicit PhotoDownload(const juce::File& target)
        : OCHttpRequestFile(target, "image/jpeg;image/png", ".jpg;.png")
    {
    }

    bool tooLarge() const { return exceeded; }

protected:
    int ProgressImpl(double total, double now, double upTotal, double up) override
    {
        const auto limit = (double) ArtistImageDownloadTask::maximumBytes;
        // The announced size stops an oversized photo early, while the received size catches a
        // server that announces none or too little. A body of exactly the limit still passes.
        if (total > limit || now > limit)
        {
            exceeded = true;
            return 1;
        }
        return OCHttpRequestFile::ProgressImpl(total, now, upTotal, up);
    }

private:
    // Lets the job tell a photo over the limit from other failed downloads.
    bool exceeded = false;
};
} // namespace

ArtistImageDownloadTask::ArtistImageDownloadTask(oc::Media::Ptr m, ArtistImage::Ptr i, juce::ThreadPool& pool,
                                                 std::shared_ptr<ArtistImageTaskState> s)
    : juce::ThreadPoolJob("ArtistImageDownloadTask"),
      media(std::move(m)),
      image(std::move(i)),
      sharedPool(pool),
      state(std::move(s))
{
    // Counted from construction, so a job still waiting in the pool is included. The matching
    // decrement is in the destructor, which also runs for jobs removed before they started.
    ++state->alive;
}

ArtistImageDownloadTask::~ArtistImageDownloadTask()
{
    --state->alive;
}

juce::ThreadPoolJob::JobStatus ArtistImageDownloadTask::runJob()
{
    try
    {
        const auto folder = Artist::ArtistFolder(image->ArtistID());
        folder.createDirectory();
        // A unique base name keeps parallel downloads for the same artist from writing to one
        // file.
        PhotoDownload download(folder.getChildFile(FileUtils::UniqueBaseName()));
        download.SetUrl(image->Url());
        download.SetStopCheck([this] { return stopped(); });
        download.Perform();
        if (download.tooLarge())
            CTracer::Instance().Write(CTracer::ERROR, "An artist photo is larger than %d MiB; skipped",
                                      (int) (maximumBytes / (1024 * 1024)));
        // Success alone is not enough: a stop may have come after the last byte, and then no
        // further job may be added.
        if (download.Success() && !download.tooLarge() && !stopped())
        {
            // Kept relative to the artist's folder, and set before the resize job is added,
            // because that job finds the original through the image's path.
            image->Filename(download.Path().getRelativePathFrom(folder));
            // The new job counts itself while this one is still counted, so the count cannot touch
            // zero between the two stages.
            sharedPool.addJob(new ArtistImageResizerTask(media, image, state), true);
        }
        else
            download.Path().deleteFile();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    return jobHasFinished;
}

ArtistImageResizerTask::ArtistImageResizerTask(oc::Media::Ptr m, ArtistImage::Ptr i,
                                               std::shared_ptr<ArtistImageTaskState> s)
    : juce::ThreadPoolJob("ArtistImageResizerTask"),
      media(std::move(m)),
      image(std::move(i)),
      state(std::move(s))
{
    ++state->alive;
}

ArtistImageResizerTask::~ArtistImageResizerTask()
{
    --state->alive;
}

// The picture is decoded once and scaled from the original for each copy. The chain ends at the
// first failure or stop request, so true means that landscape, portrait and thumbnail were all
// made.
bool ArtistImageResizerTask::makeCopies(const ArtistImage& image, const std::function<bool()>& stopped)
{
    auto picture = juce::ImageFileFormat::loadFrom(image.AbsolutePath());
    return picture.isValid() && !stopped() &&
           OrvaImage::ResizeImage(picture, image.AbsoluteLandscapePath(),
                                  OrvaImage::SlideshowLandscapeWidth(), OrvaImage::SlideshowLandscapeHeight(),
                                  0.6f) &&
           !stopped() &&
           OrvaImage::ResizeImage(picture, image.AbsolutePortraitPath(), OrvaImage::SlideshowPortraitWidth(),
                                  OrvaImage::SlideshowPortraitHeight(), 0.6f) &&
           !stopped() &&
           OrvaImage::ResizeImage(picture, image.AbsoluteThumbPath(),
                                  OrvaImage::SlideshowThumbnailDimension(), 0.3f);
}

juce::ThreadPoolJob::JobStatus ArtistImageResizerTask::runJob()
{
    bool made = false;
    try
    {
        // Two ways to stop: the pool asks this job to exit, or the owner sets the shared flag,
        // which works without control over the pool.
        made = makeCopies(*image, [this] { return shouldExit() || state->stop.load(); });
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    // The original only serves as the source of the copies, so it goes whether or not they were
    // made.
    image->AbsolutePath().deleteFile();
    if (!made)
        image->Cleanup();
    // Sent after a failure too: the provider then stores nothing for an invalid image but still
    // removes itself as its listener. It comes after the file work, so the receiver finds the
    // files in their final state.
    image->SignalPrepared();
    return jobHasFinished;
}
} // namespace oc
