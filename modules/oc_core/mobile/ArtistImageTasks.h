#pragma once

#include <oc_core/entities/ArtistImage.h>
#include <oc_core/entities/Media.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace oc
{
/** What the image provider shares with its tasks: a stop request they honour besides their pool's, and
    the count of tasks still alive, so the provider can outlive the last one it started on a pool it does
    not own. */
struct ArtistImageTaskState
{
    std::atomic<bool> stop{false};
    std::atomic<int> alive{0};
};

/** Downloads one found photo into the artist's image folder, then hands it to the shared pool for
    resizing. A failed download ends quietly: that image is never announced. */
class ArtistImageDownloadTask : public juce::ThreadPoolJob
{
public:
    /** Photos larger than this are given up: a wrong or hostile link must not fill the disk. */
    static constexpr juce::int64 maximumBytes = 10 * 1024 * 1024;

    ArtistImageDownloadTask(oc::Media::Ptr media, ArtistImage::Ptr image, juce::ThreadPool& sharedPool,
                            std::shared_ptr<ArtistImageTaskState> state);
    ~ArtistImageDownloadTask() override;

    JobStatus runJob() override;

    oc::Media::Ptr Media() const { return media; }
    ArtistImage::Ptr Image() const { return image; }

private:
    bool stopped() { return shouldExit() || state->stop.load(); }

    oc::Media::Ptr media;
    ArtistImage::Ptr image;
    juce::ThreadPool& sharedPool;
    std::shared_ptr<ArtistImageTaskState> state;
};

/** Makes the landscape, portrait and thumbnail copies of a downloaded photo, removes the download and
    reports the image prepared, whether the copies were made or given up. */
class ArtistImageResizerTask : public juce::ThreadPoolJob
{
public:
    ArtistImageResizerTask(oc::Media::Ptr media, ArtistImage::Ptr image,
                           std::shared_ptr<ArtistImageTaskState> state);
    ~ArtistImageResizerTask() override;

    JobStatus runJob() override;

    /** The three copies of one image file; false (and nothing left behind by the failed copy) when the file
        is no image or a copy could not be written. */
    static bool makeCopies(const ArtistImage& image, const std::function<bool()>& stopped);

private:
    oc::Media::Ptr media;
    ArtistImage::Ptr image;
    std::shared_ptr<ArtistImageTaskState> state;
};
} // namespace oc
