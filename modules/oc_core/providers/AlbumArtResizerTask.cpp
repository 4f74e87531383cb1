/*
 * Supplies the shared resize job with an album's two square cover images.
 */
#include <oc_core/providers/AlbumArtResizerTask.h>

#include <oc_data/images/OrvaImage.h>

namespace oc
{
AlbumArtResizerTask::AlbumArtResizerTask(Album::Ptr album, const juce::File& file)
    : ArtResizerTask("AlbumArtResizerTask", std::move(album), file, 0)
{
}

std::vector<detail::ResizeStep> AlbumArtResizerTask::steps(const Album& album) const
{
    return {{album.getNowPlayingImagePath(), OrvaImage::NowPlayingDimension(), OrvaImage::NowPlayingDimension(), 0.6f},
            {album.getPlaylistImagePath(), OrvaImage::PlaylistDimension(), OrvaImage::PlaylistDimension(), 0.3f}};
}
} // namespace oc
