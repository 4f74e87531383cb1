/*
 * Blurs an image by running the same half kernel over its rows and then over its columns, one byte
 * channel at a time. The format decides where the channel bytes lie and which of them is alpha.
 * The full result is shifted by n - 1 pixels on both axes to make room for the spreading blur, and
 * the same-size version is cut out of it by undoing that shift.
 */
#include <kt_gui/graphics/RadialImageConvolutionKernel.h>

#include <kt_core/diagnostic/Error.h>

#include <cmath>

namespace kt
{
// A size below 1 becomes 1, so values[0], the centre weight, exists for the code that reads it
// unconditionally.
RadialImageConvolutionKernel::RadialImageConvolutionKernel(int size)
    : values((size_t) juce::jmax(1, size), 0.0f)
{
}

// For size 3 sigma is 1 and the raw weights are 1, 0.607 and 0.135. Their mirrored sum is about
// 2.484, so they end as 0.403, 0.244 and 0.054. Size 1 has sigma 0 and takes the fixed weight 1,
// which avoids a division by zero.
void RadialImageConvolutionKernel::createGaussianBlur()
{
    const auto n = getKernelSize();
    const auto sigma = (n - 1) / 2.0;
    for (int i = 0; i < n; ++i)
        values[(size_t) i] = sigma > 0 ? (float) std::exp(-(i * i) / (2.0 * sigma * sigma)) : 1.0f;
    setOverallSum(1.0f);
}

// Each weight but the centre counts twice, as it applies on both sides. Weights that sum to 0
// cannot be scaled to a total and stay as they are.
void RadialImageConvolutionKernel::setOverallSum(float total)
{
    double sum = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        sum += 2.0 * values[i];
    if (sum != 0.0)
        rescaleAllValues((float) (total / sum));
}

void RadialImageConvolutionKernel::rescaleAllValues(float factor)
{
    for (auto& v : values)
        v *= factor;
}

namespace
{
struct Layout
{
    // Only the first channels entries of the two arrays are used; the rest are filler.
    int channels;
    int offsets[4];
    bool isAlpha[4];
};

Layout layoutOf(juce::Image::PixelFormat format)
{
    switch (format)
    {
        case juce::Image::RGB:
            return {3, {0, 1, 2, 0}, {false, false, false, false}};
        case juce::Image::ARGB:
            return {4, {2, 1, 0, 3}, {false, false, false, true}};
        case juce::Image::SingleChannel:
            return {1, {0, 0, 0, 0}, {true, false, false, false}};
        default:
            Error::raise(__FILE__, __LINE__, "unsupported image format for convolution", Error::badParameter);
    }
}

/** Convolves one line of one channel: colour is extended by its edge pixel, alpha by zeros. */
void convolveLine(const std::vector<float>& kernel, const juce::uint8* source, int sourceStep, int length,
                  bool isAlpha, juce::uint8* target, int targetStep, int targetLength, int shift)
{
    const auto n = (int) kernel.size();
    const auto sampleAt = [&](int i) -> float
    {
        if (i < 0)
            return isAlpha ? 0.0f : source[0];
        if (i >= length)
            return isAlpha ? 0.0f : source[(length - 1) * sourceStep];
        return source[i * sourceStep];
    };
    for (int out = 0; out < targetLength; ++out)
    {
        // Target position out looks at source position out - shift: with a shift of 2, target 0 is
        // centred two pixels before the line.
        const auto centre = out - shift;
        double sum = kernel[0] * sampleAt(centre);
        for (int k = 1; k < n; ++k)
            sum += kernel[(size_t) k] * (sampleAt(centre - k) + sampleAt(centre + k));
        // The fraction is dropped, not rounded, and the clamp keeps kernels that sum to more than
        // 1 or have negative weights from wrapping the byte.
        target[out * targetStep] = (juce::uint8) juce::jlimit(0, 255, (int) sum);
    }
}
} // namespace

juce::Image RadialImageConvolutionKernel::createConvolvedImageFull(const juce::Image& source) const
{
    const auto layout = layoutOf(source.getFormat());
    const auto n = getKernelSize();
    const auto w = source.getWidth(), h = source.getHeight();
    juce::Image result(source.getFormat(), w + 2 * n - 1, h + 2 * n - 1, true);

    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out(result, juce::Image::BitmapData::readWrite);

    // Pass 1: each source row into the target row shifted down by n - 1 (and right by the same).
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < layout.channels; ++c)
            convolveLine(values, in.getLinePointer(y) + layout.offsets[c], in.pixelStride, w,
                         layout.isAlpha[c], out.getLinePointer(y + n - 1) + layout.offsets[c],
                         out.pixelStride, result.getWidth(), n - 1);

    // Pass 2: each target column in place, through a copy of the column.
    std::vector<juce::uint8> column((size_t) result.getHeight());
    for (int x = 0; x < result.getWidth(); ++x)
        for (int c = 0; c < layout.channels; ++c)
        {
            auto* base = out.getPixelPointer(x, 0) + layout.offsets[c];
            // Only the h rows from n - 1 on hold output of pass 1. They are copied because
            // convolveLine overwrites the column from its top while later taps still need the old
            // values.
            for (int y = 0; y < h; ++y)
                column[(size_t) y] = base[(y + n - 1) * out.lineStride];
            convolveLine(values, column.data(), 1, h, layout.isAlpha[c], base, out.lineStride,
                         result.getHeight(), n - 1);
        }
    return result;
}

juce::Image RadialImageConvolutionKernel::createConvolvedImage(const juce::Image& source) const
{
    const auto full = createConvolvedImageFull(source);
    juce::Image result(source.getFormat(), source.getWidth(), source.getHeight(), true);
    juce::Graphics g(result);
    // Moves the source's origin, at (n - 1, n - 1) in the full image, back to (0, 0); the margins
    // fall outside the result and are clipped.
    g.drawImageAt(full, 1 - getKernelSize(), 1 - getKernelSize());
    return result;
}
} // namespace kt
