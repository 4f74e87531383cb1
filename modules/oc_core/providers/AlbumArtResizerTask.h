#pragma once

#include <oc_data/library/Album.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Thread-pool job that writes an album's now-playing (256 x 256) and playlist (109 x 109) images from a
    downloaded cover; on failure it deletes both, so no half-written cover is ever shown. */
class AlbumArtResizerTask : public juce::ThreadPoolJob
{
public:
    AlbumArtResizerTask(Album::Ptr album, const juce::File& file);

    JobStatus runJob() override;
    bool getSuccess() const { return success.load(); }
    /** Deletes both images. */
    void cleanup();

private:
    Album::Ptr album;
    juce::File file;
    std::atomic<bool> success{false};
};
} // namespace oc
