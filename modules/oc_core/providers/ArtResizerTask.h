#pragma once

#include <oc_core/providers/detail/ResizeSteps.h>
#include <oc_data/library/Album.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace oc
{
/** Thread-pool job that writes a set of an album's images from one downloaded picture; on failure it
    deletes the whole set, so no half-written set is ever shown. The subclasses name the images. */
class ArtResizerTask : public juce::ThreadPoolJob
{
public:
    JobStatus runJob() override;
    bool getSuccess() const { return success.load(); }
    /** Deletes every image of the set, last first. */
    void cleanup();

protected:
    /** Only a picture larger than minimumSide in both directions is used. */
    ArtResizerTask(const juce::String& jobName, Album::Ptr album, const juce::File& file, int minimumSide);
    /** The images to write, in order. */
    virtual std::vector<detail::ResizeStep> steps(const Album& album) const = 0;

private:
    Album::Ptr album;
    juce::File file;
    int minimumSide;
    std::atomic<bool> success{false};
};
} // namespace oc
