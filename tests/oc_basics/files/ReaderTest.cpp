/*
 * Holds file and memory readers to one contract for reading, seeking and detecting the end. The
 * parameterised tests get their reader from the readerKinds table and use it through the shared
 * interface. The remaining tests cover what differs by source, such as a missing file or an empty
 * buffer, and how bytes are decoded into text.
 */
#include <oc_basics/files/FileReader.h>
#include <oc_basics/files/MemoryReader.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <cstring>

#include <sstream>

namespace
{
// The letters repeat every 26 bytes. 2048 is no multiple of 26, so a chunk that was repeated or
// dropped shows up as wrong content.
std::vector<juce::uint8> pattern(size_t size)
{
    std::vector<juce::uint8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<juce::uint8>('a' + i % 26);
    return bytes;
}

juce::File writeFile(const orvane_test::TempFolder& temp, const std::vector<juce::uint8>& bytes)
{
    auto file = temp.getChild("data.bin");
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

// Each reader kind runs the same checks, over a file and over memory.
struct ReaderKind
{
    const char* name;
    oc::IFileReader::Ptr (*make)(const orvane_test::TempFolder&, const std::vector<juce::uint8>&);
};

// The pointer from Create lives until the end of the return statement, and the returned Ptr takes
// its own reference before that. This relies on the count being kept in the reader itself.
const ReaderKind readerKinds[] = {
    {"file",
     [](const orvane_test::TempFolder& t, const std::vector<juce::uint8>& b) -> oc::IFileReader::Ptr
     { return oc::FileReader::Create(writeFile(t, b)).get(); }},
    {"memory",
     [](const orvane_test::TempFolder&, const std::vector<juce::uint8>& b) -> oc::IFileReader::Ptr
     { return oc::MemoryReader::Create(b).get(); }},
};

class Readers : public ::testing::TestWithParam<ReaderKind>
{
protected:
    // The folder belongs to the fixture and so outlives the reader, which is local to the test
    // body.
    orvane_test::TempFolder temp;
};
} // namespace

TEST_P(Readers, EndFlagStaysSetAfterSeekButDataReadsAgain)
{
    const auto bytes = pattern(10);
    auto reader = GetParam().make(temp, bytes);
    ASSERT_TRUE(reader->IsOpen());
    EXPECT_EQ(reader->Length(), 10);

    juce::uint8 buffer[16] = {};
    EXPECT_EQ(reader->Read(buffer, 4), 4u);
    EXPECT_EQ(reader->Position(), 4);
    // A short read does not set the end flag: 6 of the 16 bytes asked for arrive and EOS() is
    // still false. It takes a read that returns 0.
    EXPECT_EQ(reader->Read(buffer, 16), 6u);
    EXPECT_FALSE(reader->EOS());
    EXPECT_EQ(reader->Read(buffer, 16), 0u);
    EXPECT_TRUE(reader->EOS());

    EXPECT_EQ(reader->Seek(0), 0);
    EXPECT_EQ(reader->Read(buffer, 16), 10u);
    EXPECT_EQ(std::vector<juce::uint8>(buffer, buffer + 10), bytes);
    // This is the flag left from before the seek, as a short read of 10 bytes would not set it.
    // After seeking, go by the count Read returns rather than by EOS().
    EXPECT_TRUE(reader->EOS());

    EXPECT_EQ(reader->Seek(7), 7);
    EXPECT_EQ(reader->Read(buffer, 2), 2u);
    EXPECT_EQ(buffer[0], bytes[7]);
}

TEST_P(Readers, WholeStreamOperations)
{
    const auto bytes = pattern(5000);
    auto reader = GetParam().make(temp, bytes);

    // ReadToEnd appends to the vector, so the x already in it must survive in front of the 5000
    // bytes.
    std::vector<juce::uint8> all{'x'};
    reader->ReadToEnd(all);
    ASSERT_EQ(all.size(), 5001u);
    EXPECT_EQ(std::vector<juce::uint8>(all.begin() + 1, all.end()), bytes);

    reader->Seek(0);
    std::ostringstream out;
    reader->ReadToEnd(out);
    EXPECT_EQ(out.str(), std::string(bytes.begin(), bytes.end()));

    reader->Seek(0);
    EXPECT_EQ(reader->ReadString(), juce::String(std::string(bytes.begin(), bytes.end())));

    // Whole chunks are read, so a small limit still yields the first chunk.
    reader->Seek(0);
    EXPECT_EQ(reader->ReadString(100), juce::String(std::string(bytes.begin(), bytes.begin() + 2048)));
    reader->Seek(0);
    // After the first chunk 2048 is still below the limit of 2049, so a second whole chunk is
    // read, giving 4096.
    EXPECT_EQ(reader->ReadString(2049).length(), 4096);
}

// The name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, Readers, ::testing::ValuesIn(readerKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileReader, MissingFileIsNotOpenAndReadsNothing)
{
    orvane_test::TempFolder temp;
    auto reader = oc::FileReader::Create(temp.getChild("missing.mp3"));
    // Create returns an object even when the file is missing, so callers must ask IsOpen() rather
    // than test the pointer.
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->IsOpen());
    juce::uint8 buffer[4];
    EXPECT_EQ(reader->Read(buffer, 4), 0u);
    EXPECT_TRUE(reader->EOS());
}

TEST(MemoryReader, EmptyIsAtItsEndAtOnceAndSeekBeyondReadsNothing)
{
    auto empty = oc::MemoryReader::Create({});
    // Empty memory reports its end before the first read, whereas a reader with data needs a read
    // that returns 0.
    EXPECT_TRUE(empty->EOS());
    EXPECT_EQ(empty->ReadString(), juce::String());

    auto reader = oc::MemoryReader::Create({1, 2, 3});
    juce::uint8 buffer[4];
    // Seek does not clamp: positions past the end or below zero are accepted and returned, and it
    // is Read that must give 0 bytes there.
    EXPECT_EQ(reader->Seek(10), 10);
    EXPECT_EQ(reader->Read(buffer, 4), 0u);
    EXPECT_EQ(reader->Seek(-5), -5);
    EXPECT_EQ(reader->Read(buffer, 4), 0u);
}

TEST(ReaderText, RecognisesUtf16ByteOrderMark)
{
    // FF FE marks little-endian UTF-16, so E4 00 is ä. The mark itself does not appear in the
    // text.
    auto reader = oc::MemoryReader::Create({0xFF, 0xFE, 'H', 0, 0xE4, 0, 'i', 0});
    EXPECT_EQ(reader->ReadString(), juce::String(juce::CharPointer_UTF8("H\xc3\xa4i")));
    auto utf8 = oc::MemoryReader::Create({'H', 0xC3, 0xA4, 'i'});
    EXPECT_EQ(utf8->ReadString(), juce::String(juce::CharPointer_UTF8("H\xc3\xa4i")));
    // An overlong form is no UTF-8: the text is Windows-1252, whose bytes measure as they copy.
    auto overlong = oc::MemoryReader::Create({'H', 0xC1, 0x9E});
    const auto text = overlong->ReadString();
    // C1 becomes Á and 9E becomes ž, two UTF-8 bytes each, so together with the H both lengths
    // compared below are 5.
    EXPECT_EQ(text, juce::String(juce::CharPointer_UTF8("H\xc3\x81\xc5\xbe")));
    EXPECT_EQ(text.getNumBytesAsUTF8(), std::strlen(text.toRawUTF8()));
}
