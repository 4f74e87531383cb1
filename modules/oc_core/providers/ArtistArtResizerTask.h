#pragma once

#include <oc_data/library/Album.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Thread-pool job that writes an album's slideshow images (landscape 1024 x 768, portrait 768 x 640) from
    a downloaded photo larger than 50 x 50; on failure it deletes both. */
class ArtistArtResizerTask : public juce::ThreadPoolJob
{
public:
    ArtistArtResizerTask(Album::Ptr album, const juce::File& file);

    JobStatus runJob() override;
    bool getSuccess() const { return success.load(); }
    /** Deletes the portrait image, then the landscape image. */
    void cleanup();

private:
    Album::Ptr album;
    juce::File file;
    std::atomic<bool> success{false};
};
} // namespace oc
