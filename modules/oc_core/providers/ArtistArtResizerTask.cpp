/*
 * Supplies the two output images for the shared resize job: the constructor passes 50 on to the
 * base task, and steps() names landscape before portrait, each with its album path, size and
 * quality 0.6.
 */
#include <oc_core/providers/ArtistArtResizerTask.h>

#include <oc_data/images/OrvaImage.h>

namespace oc
{
ArtistArtResizerTask::ArtistArtResizerTask(Album::Ptr album, const juce::File& file)
    : ArtResizerTask("ArtistArtResizerTask", std::move(album), file, 50)
{
}

std::vector<detail::ResizeStep> ArtistArtResizerTask::steps(const Album& album) const
{
    return {{album.getSlideshowLandscapeImagePath(), OrvaImage::SlideshowLandscapeWidth(),
             OrvaImage::SlideshowLandscapeHeight(), 0.6f},
            {album.getSlideshowPortraitImagePath(), OrvaImage::SlideshowPortraitWidth(),
             OrvaImage::SlideshowPortraitHeight(), 0.6f}};
}
} // namespace oc
