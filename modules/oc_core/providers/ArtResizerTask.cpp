/*
 * Runs the subclass's resize steps on a pool thread and keeps the outcome for getSuccess.
 */
#include <oc_core/providers/ArtResizerTask.h>

namespace oc
{
ArtResizerTask::ArtResizerTask(const juce::String& jobName, Album::Ptr a, const juce::File& f, int minimum)
    : juce::ThreadPoolJob(jobName), album(std::move(a)), file(f), minimumSide(minimum)
{
}

juce::ThreadPoolJob::JobStatus ArtResizerTask::runJob()
{
    success = detail::runResizeSteps(*this, file, minimumSide, steps(*album));
    return jobHasFinished;
}

void ArtResizerTask::cleanup()
{
    // The list is built anew from the album, so cleanup works without a previous run.
    detail::deleteResizeTargets(steps(*album));
}
} // namespace oc
