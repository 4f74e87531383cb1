#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace oc::detail
{
/** One image an image job writes. */
struct ResizeStep
{
    juce::File target;
    int width;
    int height;
    float quality;
};

/** Loads the image in file and writes the steps in order, stopping when the job is asked to exit. Only an
    image larger than minimumSide in both directions is used. On any failure every target is deleted
    (last first), so no half-written set is ever left. Returns true when all were written. */
bool runResizeSteps(juce::ThreadPoolJob& job, const juce::File& file, int minimumSide,
                    const std::vector<ResizeStep>& steps);
/** Deletes the targets, last first. */
void deleteResizeTargets(const std::vector<ResizeStep>& steps);
} // namespace oc::detail
