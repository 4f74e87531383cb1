#pragma once

#include <oc_core/providers/ArtResizerTask.h>

namespace oc
{
/** Writes an album's now-playing (256 x 256) and playlist (109 x 109) images from a downloaded cover. Any
    decodable image will do, however small: it is scaled up to both sizes. */
class AlbumArtResizerTask : public ArtResizerTask
{
public:
    AlbumArtResizerTask(Album::Ptr album, const juce::File& file);

protected:
    std::vector<detail::ResizeStep> steps(const Album& album) const override;
};
} // namespace oc
