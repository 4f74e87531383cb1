#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kt
{
/** A symmetric one-dimensional kernel applied along rows and then columns: a separable blur. The values
    are the centre weight followed by the weights at distances 1 to size - 1.
*/
class RadialImageConvolutionKernel
{
public:
    explicit RadialImageConvolutionKernel(int size);

    int getKernelSize() const { return (int) values.size(); }
    float getKernelValue(int distance) const { return values[(size_t) distance]; }
    void setKernelValue(int distance, float value) { values[(size_t) distance] = value; }

    /** Gaussian weights with sigma = (size - 1) / 2, summing to 1. */
    void createGaussianBlur();
    /** Scales the weights so that all 2n - 1 taps sum to the total. */
    void setOverallSum(float total);
    void rescaleAllValues(float factor);

    /** The blurred image, grown by 2n - 2 pixels so nothing is cut off. RGB, ARGB and single-channel
        images only; another format raises kt::Error (bad parameter). */
    juce::Image createConvolvedImageFull(const juce::Image&) const;
    /** The blurred image at the source's size. */
    juce::Image createConvolvedImage(const juce::Image&) const;

private:
    std::vector<float> values;
};
} // namespace kt
