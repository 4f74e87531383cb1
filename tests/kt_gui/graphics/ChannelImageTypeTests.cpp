/*
 * Checks that one channel of an image can be used as a single-channel image, by comparing the view
 * with the raw bytes of its source. A small ARGB sample feeds the tests, which read the view
 * through bitmap data, single pixels, the renderer and a format conversion. A channel of -1 asks
 * for the colour instead, and a request the source cannot meet must give an invalid image.
 */
#include <kt_gui/graphics/ChannelImageType.h>

#include <gtest/gtest.h>

namespace
{
// Gives the colour channels different gradients, so a wrong channel, row or column shows: pixel
// (3, 2) is red 91, green 82, blue 32. Alpha stays 255 so that premultiplied storage leaves these
// values unchanged.
juce::Image argbSample()
{
    juce::Image image(juce::Image::ARGB, 7, 5, true, juce::SoftwareImageType());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt(x, y,
                             juce::Colour((juce::uint8)(x * 30 + 1), (juce::uint8)(y * 40 + 2),
                                          (juce::uint8)(x * 5 + y * 7 + 3), (juce::uint8) 255));
    return image;
}
} // namespace

TEST(ChannelImageType, ChannelViewReadsThatChannelsBytes)
{
    auto image = argbSample();
    for (int channel = 0; channel < 4; ++channel)
    {
        SCOPED_TRACE(channel);
        auto view = kt::ChannelImageType::fromImage(image, channel);
        ASSERT_TRUE(view.isValid());
        EXPECT_EQ(view.getFormat(), juce::Image::SingleChannel);
        EXPECT_EQ(view.getBounds(), image.getBounds());
        const juce::Image::BitmapData source(image, juce::Image::BitmapData::readOnly);
        // Read from an offset, as a section would be, so that the view's own origin is exercised too.
        const juce::Image::BitmapData viewData(view, 2, 1, 5, 4, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // The section starts at (2, 1), so its pixel (0, 0) must match source pixel (2,
                // 1); 5 × 4 pixels reach exactly to the far corner of the 7 × 5 image.
                EXPECT_EQ(*viewData.getPixelPointer(x, y), source.getPixelPointer(x + 2, y + 1)[channel]);
                EXPECT_EQ(view.getPixelAt(x + 2, y + 1).getAlpha(),
                          source.getPixelPointer(x + 2, y + 1)[channel]);
            }
    }
}

TEST(ChannelImageType, NegativeChannelIsTheColourAndTheViewConverts)
{
    auto image = argbSample();
    const auto rgb = kt::ChannelImageType::fromImage(image, -1);
    ASSERT_TRUE(rgb.isValid());
    EXPECT_EQ(rgb.getFormat(), juce::Image::RGB);
    EXPECT_EQ(rgb.getPixelAt(3, 2), image.getPixelAt(3, 2));

    // Drawn through the renderer, the red channel (byte 2) becomes the coverage.
    const auto red = kt::ChannelImageType::fromImage(image, 2);
    juce::Image target(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        // The block ends the Graphics object before target's pixels are read.
        juce::Graphics g(target);
        g.drawImageAt(red, 0, 0);
    }
    // At x = 4 the red value is 4 * 30 + 1 = 121, which must arrive as alpha on the cleared
    // target.
    EXPECT_EQ(target.getPixelAt(4, 3).getAlpha(), image.getPixelAt(4, 3).getRed());

    // Converting the view needs an image type to make the new image with.
    const auto converted = red.convertedToFormat(juce::Image::ARGB);
    ASSERT_TRUE(converted.isValid());
    EXPECT_EQ(converted.getBounds(), image.getBounds());
}

TEST(ChannelImageType, MissingChannelGivesNoImage)
{
    juce::Image grey(juce::Image::SingleChannel, 4, 4, true);
    EXPECT_TRUE(kt::ChannelImageType::fromImage(grey, 0).isValid());
    EXPECT_FALSE(kt::ChannelImageType::fromImage(juce::Image(), 0).isValid());
    // Past the pixel's bytes, or colour from an image without any.
    EXPECT_FALSE(kt::ChannelImageType::fromImage(grey, 1).isValid());
    EXPECT_FALSE(kt::ChannelImageType::fromImage(grey, -1).isValid());
    // ARGB pixels have four bytes, so 3 is the last valid channel.
    EXPECT_FALSE(kt::ChannelImageType::fromImage(argbSample(), 4).isValid());
}
