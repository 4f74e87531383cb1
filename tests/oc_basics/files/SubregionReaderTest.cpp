/*
 * Exercises a reader that presents the bytes of a file from a begin offset up to, but not
 * including, an end offset as a stream of its own, with positions counted from the begin. The
 * first test takes one reader through open, read, seek, whole-stream read and close, so each step
 * starts from the position and end flag left by the step before. The others cover a missing file,
 * a range that runs past the file's end, and relative paths resolved through the shared storage
 * folder option.
 */
#include <oc_basics/files/SubregionReader.h>
#include <oc_basics/settings/Options.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::File makeFile(const orvane_test::TempFolder& temp, int size)
{
    std::vector<juce::uint8> bytes((size_t) size);
    // Below offset 251 each byte equals its own offset, so an expected value reads as a file
    // position: 100 is the byte at offset 100.
    for (int i = 0; i < size; ++i)
        bytes[(size_t) i] = (juce::uint8)(i % 251);
    auto file = temp.getChild("data.bin");
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}
} // namespace

TEST(SubregionReader, ReadsOnlyItsRangeWithRelativePositions)
{
    orvane_test::TempFolder temp;
    auto reader = oc::SubregionReader::Create(makeFile(temp, 1000), 100, 200);
    EXPECT_FALSE(reader->IsOpen());
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(reader->Position(), 0);
    EXPECT_EQ(reader->Length(), 100);

    std::vector<juce::uint8> buffer(4096);
    // The buffer has room for 4096 bytes, so the count of 100 comes from the range, 200 - 100.
    ASSERT_EQ(reader->Read(buffer.data(), buffer.size()), 100u);
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(buffer[99], 199);
    // Delivering the last byte does not raise the end flag; the next read, which comes back empty,
    // does.
    EXPECT_FALSE(reader->EOS());
    EXPECT_EQ(reader->Read(buffer.data(), buffer.size()), 0u);
    EXPECT_TRUE(reader->EOS());

    EXPECT_EQ(reader->Seek(150), 100) << "clamped to the range end";
    EXPECT_EQ(reader->Position(), 100);
    EXPECT_EQ(reader->Seek(10), 10);
    EXPECT_TRUE(reader->EOS()) << "seeking does not clear the end flag";
    // Reads go by position and not by the end flag, which is still up here. Relative position 10
    // is file offset 100 + 10 = 110.
    ASSERT_EQ(reader->Read(buffer.data(), 5), 5u);
    EXPECT_EQ(buffer[0], 110);
    EXPECT_EQ(reader->Seek(-30), 0) << "never before the range begin";
    ASSERT_EQ(reader->Read(buffer.data(), 1), 1u);
    EXPECT_EQ(buffer[0], 100);

    std::vector<juce::uint8> all;
    // The read above left the position at 1, so go back to get all 100 bytes.
    reader->Seek(0);
    reader->ReadToEnd(all);
    EXPECT_EQ(all.size(), 100u) << "the whole-stream reads stop at the range end";

    reader->Close();
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_EQ(reader->Position(), 0);
    EXPECT_EQ(reader->Read(buffer.data(), 10), 0u);
}

TEST(SubregionReader, MissingFileDoesNotOpen)
{
    orvane_test::TempFolder temp;
    auto reader = oc::SubregionReader::Create(temp.getChild("missing.mp3"), 0, 10);
    EXPECT_FALSE(reader->Open());
    EXPECT_FALSE(reader->IsOpen());
    // A reader that failed to open reports the end at once, so a loop that reads until EOS stops.
    EXPECT_TRUE(reader->EOS());
}

TEST(SubregionReader, RangeBeyondTheFileEndsWithTheFile)
{
    orvane_test::TempFolder temp;
    // Open accepts an end past the file; the 300-byte file leaves 300 - 250 = 50 bytes to read.
    auto reader = oc::SubregionReader::Create(makeFile(temp, 300), 250, 1000);
    ASSERT_TRUE(reader->Open());
    std::vector<juce::uint8> buffer(4096);
    EXPECT_EQ(reader->Read(buffer.data(), buffer.size()), 50u);
    EXPECT_EQ(reader->Read(buffer.data(), buffer.size()), 0u);
    EXPECT_TRUE(reader->EOS());
}

TEST(SubregionReader, RelativePathsLieInTheStorageFolder)
{
    orvane_test::TempFolder temp;
    orvane_test::ScopedEnv dataDir("ORVANE_DATA_DIR", temp.getPath());
    temp.getChild("medias").createDirectory();
    const auto file = temp.getChild("medias/song.mp3");
    file.replaceWithText("0123456789");
    // Must be set before a reader is created from a relative path.
    oc::Options::StorageDirectory(temp.getFile());

    // The begin is inclusive and the end exclusive: 2 to 6 gives the characters 2, 3, 4 and 5.
    auto relative = oc::SubregionReader::Create(juce::String("medias/song.mp3"), 2, 6);
    EXPECT_EQ(relative->getFile(), file);
    ASSERT_TRUE(relative->Open());
    EXPECT_EQ(relative->ReadString(), "2345");

    auto absolute = oc::SubregionReader::Create(file.getFullPathName(), 0, 3);
    EXPECT_EQ(absolute->getFile(), file);
    oc::Options::Close();
}
