/*
 * Pins down the index that pairs input offsets with frame offsets, both in memory and as a side
 * file. Most tests start from the same three entries and look them up from either direction, step
 * back from one of them or send them through a file. The file tests also fix the byte layout, so a
 * change to the stored format shows up here first.
 */
#include <oc_basics/audio/IFrameIndex.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using oc::Frame;
using oc::IFrameIndex;

namespace
{
// Entries lie 400 apart in the input and 1152 apart in frames; the expected values in the lookup,
// prime offset and file tests follow from these numbers.
IFrameIndex::Ptr threeFrames()
{
    auto index = IFrameIndex::New();
    index->Append(Frame(100, 0));
    index->Append(Frame(500, 1152));
    index->Append(Frame(900, 2304));
    return index;
}

void writeBytes(const juce::File& file, const void* data, size_t size)
{
    file.replaceWithData(data, size);
}
} // namespace

TEST(FrameIndex, NewIndexHasDefaults)
{
    auto index = IFrameIndex::New();
    EXPECT_TRUE(index->Empty());
    // The -1 is also what an index without a set length writes to its side file.
    EXPECT_EQ(index->LengthInFrames(), -1);
    EXPECT_EQ(index->NumberOfChannels(), 2);
    EXPECT_EQ(index->SampleRate(), 44100);
    Frame f;
    EXPECT_FALSE(index->GetFrameByFrameOffset(0, f));
    EXPECT_FALSE(index->GetFrameByInputPosition(0, f));
    EXPECT_EQ(index->GetPrimeOffset(1, 0), 0);
}

TEST(FrameIndex, AppendDropsFramesOutOfOrderButKeepsEqualOnes)
{
    auto index = IFrameIndex::New();
    // Only the frame offset decides: 1152 after 1152 stays, while 576 is dropped although its
    // input offset 30 is the highest so far.
    for (auto [in, fr] : {std::pair<int, int>{0, 0}, {10, 1152}, {20, 1152}, {30, 576}})
        index->Append(Frame(in, fr));
    ASSERT_EQ(index->Size(), 3u);
    EXPECT_EQ((*index)[1].InputOffset(), 10);
    EXPECT_EQ((*index)[2].InputOffset(), 20);
    EXPECT_EQ(index->Back().FrameOffset(), 1152);
}

TEST(FrameIndex, LookupsClampAtBothEnds)
{
    auto index = threeFrames();
    struct Case
    {
        bool byInput;
        juce::int64 value;
        juce::int64 expectedInput;
    };
    // A lookup yields the last entry at or before the value: frame 2000 lies between 1152 and 2304
    // and gives input 500. Values before the first entry give the first one, so -5 still finds
    // 100.
    const Case cases[] = {{false, 2000, 500}, {false, -5, 100}, {false, 9999, 900}, {false, 1152, 500},
                          {false, 0, 100},    {true, 899, 500}, {true, 50, 100},    {true, 100000, 900},
                          {true, 900, 900},   {true, 500, 500}};
    for (const auto& c : cases)
    {
        Frame f;
        const bool found =
            c.byInput ? index->GetFrameByInputPosition(c.value, f) : index->GetFrameByFrameOffset(c.value, f);
        EXPECT_TRUE(found);
        EXPECT_EQ(f.InputOffset(), c.expectedInput) << (c.byInput ? "input " : "frame ") << c.value;
    }
}

TEST(FrameIndex, IndexByInputPositionIsExactAndPrimeOffsetStepsBack)
{
    auto index = threeFrames();
    // Starts at a value no lookup returns, because a miss writes too: 501 matches no entry and
    // sets the index to the size, 3.
    size_t i = 99;
    EXPECT_TRUE(index->GetIndexByInputPosition(500, i));
    EXPECT_EQ(i, 1u);
    EXPECT_FALSE(index->GetIndexByInputPosition(501, i));
    EXPECT_EQ(i, 3u);

    // Counts entries back from the one whose input offset matches exactly. From 900 one step gives
    // 500, and five steps stop at the first entry, 100. Since 901 matches nothing, the answer is
    // 0.
    EXPECT_EQ(index->GetPrimeOffset(1, 900), 500);
    EXPECT_EQ(index->GetPrimeOffset(5, 900), 100);
    EXPECT_EQ(index->GetPrimeOffset(0, 900), 900);
    EXPECT_EQ(index->GetPrimeOffset(1, 901), 0);
    EXPECT_EQ(index->GetPrimeOffset(3, 100), 100);
}

TEST(FrameIndex, DumpAndDescription)
{
    EXPECT_EQ(Frame(3, 4).getDescription(), "{ InputOffset: 3, FrameOffset: 4 }");
    auto index = IFrameIndex::New();
    index->Append(Frame(1, 2));
    EXPECT_EQ(index->getDump(), "{ InputOffset: 1, FrameOffset: 2 },\n");
}

TEST(FrameIndex, SideFileLayoutAndRoundTrip)
{
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("a.sei");

    IFrameIndex::New()->Write(file);
    // The header alone is 8 bytes of length, 4 of channels and 8 of rate, without padding. Each
    // frame adds two 8-byte values, hence 20 + 3 * 16 further down.
    ASSERT_EQ(file.getSize(), 20);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    juce::int64 length;
    juce::int32 channels;
    juce::int64 rate;
    std::memcpy(&length, bytes.begin(), 8);
    std::memcpy(&channels, (char*) bytes.begin() + 8, 4);
    std::memcpy(&rate, (char*) bytes.begin() + 12, 8);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);

    auto index = threeFrames();
    index->LengthInFrames(3456);
    index->NumberOfChannels(1);
    index->SampleRate(22050);
    index->Write(file);
    EXPECT_EQ(file.getSize(), 20 + 3 * 16);

    auto copy = IFrameIndex::New();
    ASSERT_TRUE(copy->Read(file));
    EXPECT_EQ(copy->LengthInFrames(), 3456);
    EXPECT_EQ(copy->NumberOfChannels(), 1);
    EXPECT_EQ(copy->SampleRate(), 22050);
    ASSERT_EQ(copy->Size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*copy)[i].InputOffset(), (*index)[i].InputOffset());
        EXPECT_EQ((*copy)[i].FrameOffset(), (*index)[i].FrameOffset());
    }

    // Read appends as stored: neither clearing nor the ordering rule applies.
    ASSERT_TRUE(copy->Read(file));
    EXPECT_EQ(copy->Size(), 6u);
    EXPECT_EQ((*copy)[3].FrameOffset(), 0);
}

TEST(FrameIndex, ReadIgnoresPartialRecordAndRejectsShortHeader)
{
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("b.sei");
    threeFrames()->Write(file);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    // Seven bytes are less than one 16-byte record, so this tail must not become a fourth frame.
    bytes.append("1234567", 7);
    writeBytes(file, bytes.getData(), bytes.getSize());
    auto index = IFrameIndex::New();
    ASSERT_TRUE(index->Read(file));
    EXPECT_EQ(index->Size(), 3u);

    const auto shortFile = temp.getChild("c.sei");
    // One byte short of the header. The 77 set below must survive, so a failed Read may not leave
    // a half-read header in the index.
    writeBytes(shortFile, bytes.getData(), 19);
    auto other = IFrameIndex::New();
    other->LengthInFrames(77);
    EXPECT_FALSE(other->Read(shortFile));
    EXPECT_EQ(other->LengthInFrames(), 77);
    EXPECT_FALSE(other->Read(temp.getChild("missing.sei")));
    EXPECT_TRUE(other->Empty());
}

TEST(FrameIndex, WriteIntoMissingFolderIsSilent)
{
    orvane_test::TempFolder temp;
    threeFrames()->Write(temp.getChild("no/such/folder/x.sei"));
    EXPECT_FALSE(temp.getChild("no/such/folder/x.sei").exists());
}
