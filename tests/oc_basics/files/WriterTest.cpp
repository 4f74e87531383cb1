/*
 * Checks two writers by reading back the files they leave on disk. The plain writer has to create
 * missing folders, append to an existing file and make each write visible before Close. The WAV
 * writer has to replace an old file and leave a header whose sizes match the data written. Helpers
 * load a file whole and pick little-endian numbers out by byte offset; the header is checked that
 * way first and then by the external soxi tool.
 */
#include <oc_basics/files/FileWriter.h>
#include <oc_basics/files/MemoryReader.h>
#include <oc_basics/files/WavWriter.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

namespace
{
// There is no bounds check: the block must hold four bytes from the offset on, so callers assert
// its size first.
juce::uint32 le32(const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::littleEndianInt(static_cast<const char*>(block.getData()) + offset);
}

juce::uint16 le16(const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::littleEndianShort(static_cast<const char*>(block.getData()) + offset);
}

// The result of the load is dropped. An unreadable file gives an empty block, which the callers'
// size or content checks then catch.
juce::MemoryBlock load(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}
} // namespace

TEST(FileWriter, CreatesFolderAppendsAndEveryWriteReachesTheFile)
{
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("new/folder/out.bin");
    {
        oc::FileWriter::Ptr writer(new oc::FileWriter(file));
        ASSERT_TRUE(writer->Open());
        EXPECT_EQ(writer->Write(reinterpret_cast<const juce::uint8*>("abc"), 3), 3u);
        // Flushed at once: a reader of a growing recording sees the bytes before Close.
        EXPECT_EQ(file.loadFileAsString(), "abc");
        EXPECT_TRUE(writer->Write(static_cast<const void*>("de"), 2));
        // A zero-length write reports false and leaves the position alone, so the 5 below is 3
        // bytes from the first write plus 2 from the second.
        EXPECT_FALSE(writer->Write(static_cast<const void*>("x"), 0));
        EXPECT_EQ(writer->Position(), 5);
        EXPECT_EQ(writer->getBufferSize(), 4096);
        writer->Close();
        // Writing after Close reports 0 bytes and does not throw; the final text without a z shows
        // that nothing reached the file.
        EXPECT_EQ(writer->Write(reinterpret_cast<const juce::uint8*>("z"), 1), 0u);
    }
    // A new writer on the same path continues after the five bytes already there.
    oc::FileWriter::Ptr again(new oc::FileWriter(file));
    ASSERT_TRUE(again->Open());
    again->Write(static_cast<const void*>("fg"), 2);
    again->Close();
    EXPECT_EQ(file.loadFileAsString(), "abcdefg");
}

TEST(FileWriter, CopiesAReaderInChunks)
{
    orvane_test::TempFolder temp;
    // More than twice the 4096-byte buffer size seen above and no multiple of it, so a copy made
    // in buffers of that size ends with a partial one.
    std::vector<juce::uint8> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<juce::uint8>(i * 7);
    auto reader = oc::MemoryReader::Create(bytes);
    oc::FileWriter::Ptr writer(new oc::FileWriter(temp.getChild("copy.bin")));
    ASSERT_TRUE(writer->Open());
    EXPECT_TRUE(writer->Write(*reader));
    writer->Close();
    const auto block = load(temp.getChild("copy.bin"));
    EXPECT_EQ(std::vector<juce::uint8>(static_cast<const juce::uint8*>(block.getData()),
                                       static_cast<const juce::uint8*>(block.getData()) + block.getSize()),
              bytes);
}

TEST(FileWriter, OpenFailureThrows)
{
    orvane_test::TempFolder temp;
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created. Open reports this by throwing, not by returning false.
    temp.getChild("blocker").replaceWithText("file");
    oc::FileWriter::Ptr writer(new oc::FileWriter(temp.getChild("blocker/out.bin")));
    EXPECT_THROW(writer->Open(), std::ios_base::failure);
}

TEST(WavWriter, HeaderAndSizesPatchedInPlace)
{
    // The last two fields are derived: blockAlign is channels * bits / 8 and bytesPerSecond is
    // rate * blockAlign. For the first row that is 2 * 16 / 8 = 4 and 44100 * 4 = 176400.
    struct Case
    {
        juce::uint16 formatTag, channels, bits;
        juce::uint32 rate, bytesPerSecond;
        juce::uint16 blockAlign;
    };
    const Case cases[] = {
        {1, 2, 16, 44100, 176400, 4},
        {3, 1, 32, 48000, 192000, 4},
        {1, 1, 8, 22050, 22050, 1},
    };
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("out.wav");
    // A stale file of the same name must not survive under the new recording.
    file.replaceWithText(juce::String::repeatedString("stale", 1000));
    // The rows share one path, so each recording must replace the one before. Keep the 8-bit mono
    // row last, since the sample count after the loop depends on it.
    for (const auto& c : cases)
    {
        oc::WavWriter::Ptr writer(new oc::WavWriter(file));
        ASSERT_TRUE(writer->Open(c.formatTag, c.rate, c.channels, c.bits));
        std::vector<juce::uint8> data(1000, 0x55);
        writer->Write(data.data(), data.size());
        writer->Close();

        const auto block = load(file);
        // 44 header bytes and 1000 data bytes; what was left of the 5000-byte stale file would
        // show here.
        ASSERT_EQ(block.getSize(), 1044u);
        EXPECT_EQ(juce::String::createStringFromData(block.getData(), 4), "RIFF");
        // The RIFF size leaves out its own first 8 bytes: 1044 - 8 = 1036.
        EXPECT_EQ(le32(block, 4), 1036u);
        EXPECT_EQ(juce::String::createStringFromData(static_cast<const char*>(block.getData()) + 8, 8),
                  "WAVEfmt ");
        // The format chunk has the plain 16-byte body for the float tag 3 too, which puts the data
        // chunk at offset 20 + 16 = 36.
        EXPECT_EQ(le32(block, 16), 16u);
        EXPECT_EQ(le16(block, 20), c.formatTag);
        EXPECT_EQ(le16(block, 22), c.channels);
        EXPECT_EQ(le32(block, 24), c.rate);
        EXPECT_EQ(le32(block, 28), c.bytesPerSecond);
        EXPECT_EQ(le16(block, 32), c.blockAlign);
        EXPECT_EQ(le16(block, 34), c.bits);
        EXPECT_EQ(juce::String::createStringFromData(static_cast<const char*>(block.getData()) + 36, 4),
                  "data");
        EXPECT_EQ(le32(block, 40), 1000u);
    }
    // An independent reader accepts the last file: 1000 bytes of 8-bit mono are 1000 samples.
    juce::String samples;
    // Needs soxi on the machine that runs the tests.
    ASSERT_EQ(orvane_test::runProcess({"soxi", "-s", file.getFullPathName()}, &samples), 0) << samples;
    EXPECT_EQ(samples.trim(), "1000");
}
