/*
 * Carries one ok flag from loading through every resize, so the first failure, exit request or
 * exception skips the remaining steps and leads to a single cleanup.
 */
#include <oc_core/providers/detail/ResizeSteps.h>

#include <oc_basics/tracer/CTracer.h>
#include <oc_data/images/ImageHeader.h>
#include <oc_data/images/OrvaImage.h>

#include <juce_graphics/juce_graphics.h>

namespace oc::detail
{
bool runResizeSteps(juce::ThreadPoolJob& job, const juce::File& file, int minimumSide,
                    const std::vector<ResizeStep>& steps)
{
    bool ok = false;
    try
    {
        auto image = ImageHeader::loadOutsideImage(file);
        // Both comparisons are strict: with a minimum of 50, a 50 x 400 picture is refused and a
        // 51 x 51 one passes.
        ok = image.isValid() && image.getWidth() > minimumSide && image.getHeight() > minimumSide;
        for (const auto& step : steps)
            ok = ok && !job.shouldExit() &&
                 OrvaImage::ResizeImage(image, step.target, step.width, step.height, step.quality);
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
        ok = false;
    }
    // This covers targets the run never reached, so an image already at one of those paths goes
    // too.
    if (!ok)
        deleteResizeTargets(steps);
    return ok;
}

void deleteResizeTargets(const std::vector<ResizeStep>& steps)
{
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        step->target.deleteFile();
}
} // namespace oc::detail
