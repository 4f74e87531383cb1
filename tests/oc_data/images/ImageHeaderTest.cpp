/*
 * Checks that image files are measured from their header and that oversized or unreadable ones are
 * not loaded. Real pictures come from ffmpeg through makeImage, so it must be installed at the
 * path used there. Each file goes through readSize, which reports even sizes that are too large,
 * and through loadOutsideImage, which gives an invalid image when it refuses one.
 */
#include <oc_data/images/ImageHeader.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using oc::ImageHeader;
using orvane_test::TempFolder;

namespace
{
/** A plain red picture of that size, written by ffmpeg in the format its extension names. */
juce::File makeImage(const TempFolder& folder, const juce::String& name, int width, int height)
{
    const auto file = folder.getChild(name);
    juce::ChildProcess ffmpeg;
    const juce::StringArray args{"/usr/bin/ffmpeg",
                                 "-v",
                                 "error",
                                 "-y",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "color=c=red:s=" + juce::String(width) + "x" + juce::String(height),
                                 "-frames:v",
                                 "1",
                                 file.getFullPathName()};
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(ffmpeg.start(args));
    // Reading comes before waiting: it drains the pipe until ffmpeg closes it, so ffmpeg cannot
    // stall on a full one.
    const auto output = ffmpeg.readAllProcessOutput();
    EXPECT_TRUE(ffmpeg.waitForProcessToFinish(60000));
    EXPECT_TRUE(file.existsAsFile()) << output;
    return file;
}
} // namespace

TEST(ImageHeader, OutsideImagesAreMeasuredFromTheirHeaderAndRefusedAboveTheLimit)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        int width, height;
        // The limit applies to each side on its own: 4096 x 8 and 8 x 4096 pass, while 4098 on
        // either side is refused.
        bool accepted;
    };
    // Even sizes only: ffmpeg's colour source rounds an odd size down.
    const Case table[] = {{"wide.png", 4096, 8, true},  {"too-wide.png", 4098, 8, false},
                          {"tall.jpg", 8, 4096, true},  {"too-tall.jpg", 8, 4098, false},
                          {"square.gif", 40, 30, true}, {"too-wide.gif", 4100, 4, false},
                          {"small.jpg", 64, 48, true}};
    for (const auto& c : table)
    {
        SCOPED_TRACE(c.name);
        const auto file = makeImage(folder, c.name, c.width, c.height);
        juce::FileInputStream in(file);
        const auto size = ImageHeader::readSize(in);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, juce::Point<int>(c.width, c.height));

        const auto image = ImageHeader::loadOutsideImage(file);
        EXPECT_EQ(image.isValid(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(c.width, c.height));
    }
}

TEST(ImageHeader, AHugeDeclaredSizeInATinyFileIsRefusedAndUnknownBytesAreNoImage)
{
    TempFolder folder;
    // A real PNG whose header is made to claim 30000 x 30000 pixels: a few hundred bytes that would
    // decode into gigabytes.
    const auto file = makeImage(folder, "bomb.png", 64, 64);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    // In a PNG, 8 signature bytes, a 4-byte chunk length and the 4-byte chunk type put the width
    // at 16 and the height at 20, both big-endian. 0x7530 is 117 * 256 + 48 = 30000. The chunk's
    // checksum is left unchanged, so readSize has to report the size regardless.
    for (const auto offset : {16, 20})
    {
        bytes[(size_t) offset + 0] = 0;
        bytes[(size_t) offset + 1] = 0;
        bytes[(size_t) offset + 2] = (char) 0x75;
        bytes[(size_t) offset + 3] = (char) 0x30;
    }
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
    juce::FileInputStream in(file);
    EXPECT_EQ(ImageHeader::readSize(in), std::optional<juce::Point<int>>(juce::Point<int>(30000, 30000)));
    EXPECT_FALSE(ImageHeader::loadOutsideImage(file).isValid());

    for (const auto* text : {"", "\x89PNG", "\xff\xd8\xff\xe0", "GIF89a", "<svg/>", "\xff\xd8\xff\xd9"})
    {
        const auto other = folder.getChild("other.bin");
        other.replaceWithText(text);
        juce::FileInputStream stream(other);
        const auto size = ImageHeader::readSize(stream);
        // readSize may give no size or one that is not positive; loading must fail either way.
        EXPECT_TRUE(!size.has_value() || size->x <= 0 || size->y <= 0) << text;
        EXPECT_FALSE(ImageHeader::loadOutsideImage(other).isValid()) << text;
    }
}
