/*
 * Checks colour conversion to Lab and XYZ, and a blur kernel built from one-sided weights. The
 * colour tests convert to Lab and back within a rounding tolerance, then step through dark greys
 * to catch a break in the curve. The kernel tests need createGaussianBlur() to run before weights
 * are read or images convolved.
 */
#include <kt_gui/graphics/RadialImageConvolutionKernel.h>
#include <kt_gui/graphics/XYZColour.h>

#include <gtest/gtest.h>

TEST(LabColour, WhiteAndBlackRoundTrip)
{
    const kt::LabColour white(juce::Colours::white);
    EXPECT_NEAR(white.L, 100.0f, 0.05f);
    EXPECT_NEAR(white.a, 0.0f, 0.05f);
    EXPECT_NEAR(white.b, 0.0f, 0.05f);
    EXPECT_EQ(white.toRGB(), juce::Colours::white);

    const kt::LabColour black(juce::Colours::black);
    EXPECT_NEAR(black.L, 0.0f, 0.05f);
    EXPECT_EQ(black.toRGB(), juce::Colours::black);
}

TEST(LabColour, ColoursRoundTripAndDarkValuesConvertContinuously)
{
    for (const auto c : {juce::Colour(63, 180, 135), juce::Colour(200, 30, 40), juce::Colour(12, 200, 250)})
    {
        const auto back = kt::LabColour(c).toRGB();
        EXPECT_NEAR(back.getRed(), c.getRed(), 1);
        EXPECT_NEAR(back.getGreen(), c.getGreen(), 1);
        EXPECT_NEAR(back.getBlue(), c.getBlue(), 1);
    }
    // Around the linear segment's end (10/255 = 0.039, 11/255 = 0.043): no jump.
    float last = 0.0f;
    // Each grey must be at least as bright as the one before, and by less than 0.2, so a mismatch
    // between the two pieces of the curve would fail here.
    for (juce::uint8 v = 0; v < 20; ++v)
    {
        const auto y = kt::XYZColour(juce::Colour(v, v, v)).Y;
        EXPECT_GE(y, last);
        EXPECT_LT(y - last, 0.2f);
        last = y;
    }
    // An amount of 0.8 lifts L from 50 to exactly 100, so it counts as a fraction of the luminance
    // range and the result stops at white.
    EXPECT_FLOAT_EQ(kt::LabColour(50, 10, 10).withAddedLuminance(0.8f).L, 100.0f);
    EXPECT_FLOAT_EQ(kt::LabColour(50, 10, 10).withMultipliedColour(0.5f).a, 5.0f);
}

TEST(RadialImageConvolutionKernel, GaussianWeightsSumToOne)
{
    kt::RadialImageConvolutionKernel single(1);
    single.createGaussianBlur();
    EXPECT_FLOAT_EQ(single.getKernelValue(0), 1.0f);

    kt::RadialImageConvolutionKernel kernel(5);
    kernel.createGaussianBlur();
    float sum = kernel.getKernelValue(0);
    // Index 0 is the centre and counts once; indices 1 to 4 apply on both sides, hence the
    // doubling.
    for (int i = 1; i < 5; ++i)
    {
        sum += 2 * kernel.getKernelValue(i);
        EXPECT_LT(kernel.getKernelValue(i), kernel.getKernelValue(i - 1));
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST(RadialImageConvolutionKernel, BlurSpreadsADotAndKeepsTheSourceSize)
{
    kt::RadialImageConvolutionKernel kernel(4);
    kernel.createGaussianBlur();
    juce::Image dot(juce::Image::ARGB, 9, 9, true);
    dot.setPixelAt(4, 4, juce::Colours::white);

    const auto full = kernel.createConvolvedImageFull(dot);
    // The full result grows to 9 + 8 - 1 = 16 pixels, while createConvolvedImage() returns the
    // source's 9.
    EXPECT_EQ(full.getWidth(), 9 + 2 * 4 - 1);
    const auto blurred = kernel.createConvolvedImage(dot);
    EXPECT_EQ(blurred.getBounds(), dot.getBounds());
    EXPECT_GT(blurred.getPixelAt(5, 4).getAlpha(), 0);
    EXPECT_LT(blurred.getPixelAt(4, 4).getAlpha(), 255);
    // The corner is 4 pixels from the dot on both axes, but a kernel of size 4 reaches only index
    // 3, so nothing arrives here.
    EXPECT_EQ(blurred.getPixelAt(0, 0).getAlpha(), 0);

    juce::Image rgb(juce::Image::RGB, 6, 6, true);
    rgb.clear(rgb.getBounds(), juce::Colours::red);
    // Colour channels are extended by their edge: a uniform image stays uniform.
    EXPECT_NEAR(kernel.createConvolvedImage(rgb).getPixelAt(0, 0).getRed(), 255, 2);
}
