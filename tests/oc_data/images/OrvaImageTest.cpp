#include <oc_data/images/OrvaImage.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using oc::OrvaImage;
using orvane_test::TempFolder;

namespace
{
const juce::Colour red(0xffff0000), green(0xff00ff00), blue(0xff0000ff);

/** Three bands of red, green and blue: vertical bands for a wide source, horizontal for a tall one,
    so the part of the source that survived the clip can be told from the output's pixels. */
juce::Image makeBands(int w, int h, bool vertical)
{
    juce::Image image(juce::Image::RGB, w, h, true);
    juce::Graphics g(image);
    const juce::Colour colours[] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
    {
        g.setColour(colours[i]);
        if (vertical)
            g.fillRect(juce::Rectangle<int>(w * i / 3, 0, w * (i + 1) / 3 - w * i / 3, h));
        else
            g.fillRect(juce::Rectangle<int>(0, h * i / 3, w, h * (i + 1) / 3 - h * i / 3));
    }
    return image;
}

/** Writes the image in the given format and loads it back, as a downloaded cover would arrive. */
juce::Image roundTrip(const juce::Image& image, juce::ImageFileFormat& format, const juce::File& file)
{
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        EXPECT_TRUE(format.writeImageToStream(image, out));
    }
    return juce::ImageFileFormat::loadFrom(file);
}

bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 60 && std::abs(a.getGreen() - b.getGreen()) < 60 &&
           std::abs(a.getBlue() - b.getBlue()) < 60;
}

bool isJpegFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    juce::JPEGImageFormat jpeg;
    return in.openedOk() && jpeg.canUnderstand(in);
}

int countTempFiles(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFiles, "temp_*");
}
} // namespace

TEST(OrvaImage, MimeTypeAndExtensionMapsAreExact)
{
    EXPECT_EQ(OrvaImage::GetFileExtension("image/jpeg"), ".jpg");
    EXPECT_EQ(OrvaImage::GetFileExtension("image/png"), ".png");
    EXPECT_EQ(OrvaImage::GetFileExtension("image/gif"), ".unknown");
    EXPECT_EQ(OrvaImage::GetFileExtension("IMAGE/PNG"), ".unknown");
    EXPECT_EQ(OrvaImage::GetContentTypeByFileExtension(".jpg"), "image/jpeg");
    EXPECT_EQ(OrvaImage::GetContentTypeByFileExtension(".png"), "image/png");
    EXPECT_EQ(OrvaImage::GetContentTypeByFileExtension(".JPG"), "");
    EXPECT_EQ(OrvaImage::GetContentTypeByFileExtension("jpg"), "");
    EXPECT_TRUE(OrvaImage::IsPNG("image/png"));
    EXPECT_FALSE(OrvaImage::IsPNG("image/png "));
    EXPECT_TRUE(OrvaImage::IsJPEG("image/jpeg"));
    EXPECT_FALSE(OrvaImage::IsJPEG("image/jpg"));
}

struct FillCase
{
    const char* name;
    int sourceW, sourceH;
    bool verticalBands;
    int frameW, frameH;
    // Expected colour at three sample points of the output (x, y), by band index 0..2.
    int sample[3][2];
    int band[3];
};

TEST(OrvaImage, FillFrameFromJpegAndPngSources)
{
    TempFolder temp;
    const FillCase cases[] = {
        // Wide into square: scaled to 384x256, clip from x = 64 keeps the middle.
        {"landscape", 300, 200, true, 256, 256, {{10, 128}, {128, 128}, {245, 128}}, {0, 1, 2}},
        // Tall into square: scaled to 256x384, the top 256 rows are kept (red then green, no blue).
        {"portrait", 200, 300, false, 256, 256, {{128, 10}, {128, 200}, {128, 250}}, {0, 1, 1}},
        // Square stays a square.
        {"square", 256, 256, true, 256, 256, {{20, 20}, {128, 128}, {240, 240}}, {0, 1, 2}},
        {"square up", 90, 90, true, 109, 109, {{10, 50}, {54, 50}, {100, 50}}, {0, 1, 2}},
        // Non-square frames: covered, not over-zoomed; a 2:1 source into 768x640 becomes 1280x640
        // with the middle 768 columns (source columns 200..800), so all three bands show.
        {"wide into portrait frame",
         1000,
         500,
         true,
         768,
         640,
         {{30, 320}, {384, 320}, {740, 320}},
         {0, 1, 2}},
        // The same source with horizontal bands: the whole height must stay (a factor from the frame
        // width alone would zoom to 1536x768 and cut off most of the blue band).
        {"wide rows into portrait frame",
         1000,
         500,
         false,
         768,
         640,
         {{384, 100}, {384, 320}, {384, 560}},
         {0, 1, 2}},
        {"tall into landscape frame",
         500,
         1000,
         false,
         1024,
         768,
         {{512, 10}, {512, 600}, {512, 760}},
         {0, 0, 1}},
    };
    const juce::Colour colours[] = {red, green, blue};

    for (bool asPng : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (asPng ? " png" : " jpeg"));
            juce::PNGImageFormat png;
            juce::JPEGImageFormat jpeg;
            jpeg.setQuality(1.0f);
            juce::ImageFileFormat& format =
                asPng ? (juce::ImageFileFormat&) png : (juce::ImageFileFormat&) jpeg;
            juce::Image source = roundTrip(makeBands(c.sourceW, c.sourceH, c.verticalBands), format,
                                           temp.getChild(asPng ? "source.png" : "source.jpg"));
            ASSERT_TRUE(source.isValid());

            const juce::File target = temp.getChild("covers/out.jpg");
            ASSERT_TRUE(OrvaImage::ResizeImage(source, target, c.frameW, c.frameH, 0.9f));
            EXPECT_TRUE(isJpegFile(target));
            const juce::Image out = juce::ImageFileFormat::loadFrom(target);
            ASSERT_EQ(out.getWidth(), c.frameW);
            ASSERT_EQ(out.getHeight(), c.frameH);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(near(out.getPixelAt(c.sample[i][0], c.sample[i][1]), colours[c.band[i]]))
                    << "point " << i << " is " << out.getPixelAt(c.sample[i][0], c.sample[i][1]).toString();
            EXPECT_EQ(countTempFiles(target.getParentDirectory()), 0);
        }
    }
}

TEST(OrvaImage, CentredSquare)
{
    // A 2:1 source keeps its middle half, so the outer bands show only as edges of about 17 pixels;
    // a square source keeps everything. Either way red, green and blue appear in order along the
    // band axis at 2, 64 and 125.
    TempFolder temp;
    struct Case
    {
        int w, h;
        bool vertical;
    } cases[] = {{400, 200, true}, {200, 400, false}, {300, 300, true}};
    const juce::Colour colours[] = {red, green, blue};
    const int along[] = {2, 64, 125};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        juce::Image source = makeBands(c.w, c.h, c.vertical);
        const juce::File target = temp.getChild("square.jpg");
        ASSERT_TRUE(OrvaImage::ResizeImage(source, target, 128, 0.9f));
        const juce::Image out = juce::ImageFileFormat::loadFrom(target);
        ASSERT_EQ(out.getWidth(), 128);
        ASSERT_EQ(out.getHeight(), 128);
        for (int i = 0; i < 3; ++i)
        {
            const auto pixel = c.vertical ? out.getPixelAt(along[i], 64) : out.getPixelAt(64, along[i]);
            EXPECT_TRUE(near(pixel, colours[i])) << i << ": " << pixel.toString();
        }
    }
}

TEST(OrvaImage, ExplicitClipAndQuality)
{
    TempFolder temp;
    juce::Image source = makeBands(300, 300, true);
    const juce::File low = temp.getChild("low.jpg");
    const juce::File high = temp.getChild("high.jpg");
    ASSERT_TRUE(OrvaImage::ResizeImage(source, low, 300, 300, {200, 0, 100, 50}, 0.1f));
    ASSERT_TRUE(OrvaImage::ResizeImage(source, high, 300, 300, {200, 0, 100, 50}, 1.0f));
    const juce::Image out = juce::ImageFileFormat::loadFrom(high);
    EXPECT_EQ(out.getWidth(), 100);
    EXPECT_EQ(out.getHeight(), 50);
    EXPECT_TRUE(near(out.getPixelAt(50, 25), blue));
    EXPECT_LT(low.getSize(), high.getSize());
}

TEST(OrvaImage, FailureLeavesNeitherTargetNorTempFile)
{
    TempFolder temp;
    const juce::File target = temp.getChild("album/1_nowplaying.jpg");
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE(target.replaceWithText("old cover"));

    juce::Image nothing;
    EXPECT_FALSE(OrvaImage::ResizeImage(nothing, target, 256, 256, 0.6f));
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(countTempFiles(target.getParentDirectory()), 0);

    // A clip outside the scaled image cannot be cut out.
    juce::Image source = makeBands(50, 50, true);
    ASSERT_TRUE(target.replaceWithText("old cover"));
    EXPECT_FALSE(OrvaImage::ResizeImage(source, target, 50, 50, {60, 60, 10, 10}, 0.6f));
    EXPECT_FALSE(target.exists());

    // The folder cannot be made when a plain file stands in its place.
    const juce::File blocker = temp.getChild("blocked");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    EXPECT_FALSE(OrvaImage::ResizeImage(source, blocker.getChildFile("cover.jpg"), 32, 0.6f));
}
