#include <oc_core/providers/ArtistArtResizerTask.h>

#include <oc_core/providers/detail/ResizeSteps.h>

#include <oc_data/images/OrvaImage.h>

namespace oc
{
namespace
{
// Deleted last first: the portrait image, then the landscape image.
std::vector<detail::ResizeStep> slideshowSteps(const Album& album)
{
    return {{album.getSlideshowLandscapeImagePath(), OrvaImage::SlideshowLandscapeWidth(),
             OrvaImage::SlideshowLandscapeHeight(), 0.6f},
            {album.getSlideshowPortraitImagePath(), OrvaImage::SlideshowPortraitWidth(),
             OrvaImage::SlideshowPortraitHeight(), 0.6f}};
}
} // namespace

ArtistArtResizerTask::ArtistArtResizerTask(Album::Ptr a, const juce::File& f)
    : juce::ThreadPoolJob("ArtistArtResizerTask"), album(std::move(a)), file(f)
{
}

juce::ThreadPoolJob::JobStatus ArtistArtResizerTask::runJob()
{
    success = detail::runResizeSteps(*this, file, 50, slideshowSteps(*album));
    return jobHasFinished;
}

void ArtistArtResizerTask::cleanup()
{
    detail::deleteResizeTargets(slideshowSteps(*album));
}
} // namespace oc
