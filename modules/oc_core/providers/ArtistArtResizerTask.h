#pragma once

#include <oc_core/providers/ArtResizerTask.h>

namespace oc
{
/** Writes an album's slideshow images (landscape 1024 x 768, portrait 768 x 640) from a downloaded photo
    larger than 50 x 50; on failure the portrait image goes first, then the landscape image. */
class ArtistArtResizerTask : public ArtResizerTask
{
public:
    ArtistArtResizerTask(Album::Ptr album, const juce::File& file);

protected:
    std::vector<detail::ResizeStep> steps(const Album& album) const override;
};
} // namespace oc
