#include <oc_core/providers/AlbumArtResizerTask.h>

#include <oc_core/providers/detail/ResizeSteps.h>

#include <oc_data/images/OrvaImage.h>

namespace oc
{
namespace
{
std::vector<detail::ResizeStep> albumSteps(const Album& album)
{
    return {{album.getNowPlayingImagePath(), OrvaImage::NowPlayingDimension(), OrvaImage::NowPlayingDimension(), 0.6f},
            {album.getPlaylistImagePath(), OrvaImage::PlaylistDimension(), OrvaImage::PlaylistDimension(), 0.3f}};
}
} // namespace

AlbumArtResizerTask::AlbumArtResizerTask(Album::Ptr a, const juce::File& f)
    : juce::ThreadPoolJob("AlbumArtResizerTask"), album(std::move(a)), file(f)
{
}

juce::ThreadPoolJob::JobStatus AlbumArtResizerTask::runJob()
{
    // Any decodable image will do, however small: it is scaled up to both sizes.
    success = detail::runResizeSteps(*this, file, 0, albumSteps(*album));
    return jobHasFinished;
}

void AlbumArtResizerTask::cleanup()
{
    detail::deleteResizeTargets(albumSteps(*album));
}
} // namespace oc
