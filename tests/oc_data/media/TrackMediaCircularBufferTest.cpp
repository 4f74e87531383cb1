/*
 * Checks how the media ring buffer stores, withholds and returns bytes, and how a medium shares
 * one ring among its readers and writers. The tests before the last build a Ring, push a
 * predictable byte pattern through its writer and compare what its reader returns. Held bytes,
 * threshold and size are state of the buffer, not of a reader. The last test goes through
 * TrackMedia instead and follows the life of the buffer behind its readers and writers.
 */
#include <oc_data/media/TrackMedia.h>
#include <oc_data/media/TrackMediaCircularBufferImpl.h>
#include <oc_data/media/TrackMediaImpl.h>

#include <oc_basics/files/MemoryReader.h>

#include <gtest/gtest.h>

#include <numeric>

using namespace oc;

namespace
{
// Each byte is its position times 7, modulo 256, so neighbours differ and the pattern repeats
// after 256 bytes. A start value continues an earlier run: counting(5, 100) begins with 700 mod
// 256 = 188.
std::vector<juce::uint8> counting(size_t n, int start = 0)
{
    std::vector<juce::uint8> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = (juce::uint8)((start + (int) i) * 7);
    return bytes;
}

// The member order matters: the buffer takes the medium, and the reader, writer and ring come from
// the buffer. The ring is a plain reference into the buffer and is valid only as long as that
// lives.
struct Ring
{
    TrackMedia::Ptr medium = TrackMedia::New(nullptr, {}, "audio/mpeg");
    ITrackMediaBuffer::Ptr buffer = TrackMediaCircularBuffer::New(*medium, 32768, 1048576);
    juce::ReferenceCountedObjectPtr<IFileReader> reader = buffer->createReader();
    juce::ReferenceCountedObjectPtr<IFileWriter> writer = buffer->createWriter();
    TrackMediaCircularBufferImpl::Buffer& ring =
        static_cast<TrackMediaCircularBufferImpl&>(*buffer).getRing();

    size_t write(size_t n, int start = 0)
    {
        auto bytes = counting(n, start);
        return writer->Write(bytes.data(), bytes.size());
    }
    std::vector<juce::uint8> read(size_t n)
    {
        std::vector<juce::uint8> bytes(n);
        // Read returns the number of bytes delivered, so a silent buffer becomes an empty vector.
        bytes.resize(reader->Read(bytes.data(), n));
        return bytes;
    }
};
} // namespace

TEST(TrackMediaCircularBuffer, SilentUntilThresholdThenReadsInOrder)
{
    Ring r;
    // A ring of 32768 bytes holds at most 32767, and the first threshold has the same value: 32766
    // bytes still read as nothing, one more releases them all.
    EXPECT_EQ(r.write(32766), 32766u);
    EXPECT_TRUE(r.read(40000).empty());
    EXPECT_EQ(r.write(1, 32766), 1u);
    const auto got = r.read(40000);
    EXPECT_EQ(got, counting(32767));
    EXPECT_TRUE(r.read(10).empty());
    // Once playing, a reader gets whatever is there.
    r.write(5, 100);
    EXPECT_EQ(r.read(10), counting(5, 100));
}

TEST(TrackMediaCircularBuffer, FullRingStoresWhatFitsAndReportsIt)
{
    Ring r;
    EXPECT_EQ(r.write(40000), 32767u);
    EXPECT_EQ(r.write(10), 0u);
    EXPECT_EQ(r.read(100000), counting(32767));

    // Wrapping around the end of the storage keeps the order.
    EXPECT_EQ(r.write(20000, 1), 20000u);
    EXPECT_EQ(r.read(15000), counting(15000, 1));
    EXPECT_EQ(r.write(20000, 20001), 20000u);
    auto rest = r.read(100000);
    auto expected = counting(5000, 15001);
    auto more = counting(20000, 20001);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(rest, expected);
}

TEST(TrackMediaCircularBuffer, RefillDoublesThresholdThenSizeUpToTheMaximum)
{
    Ring r;
    r.write(1000);
    // The refill doubles the threshold from 32767 to 65534. That no longer fits into 32768 bytes,
    // so the size doubles too, and the 1000 bytes held are kept.
    r.reader->ForceBufferRefill();
    EXPECT_EQ(r.writer->getBufferSize(), 65536);
    EXPECT_EQ(r.ring.getThreshold(), 65534);
    EXPECT_EQ(r.ring.getNumHeld(), 1000);
    r.write(64533, 1000);
    EXPECT_TRUE(r.read(10).empty()) << "65533 bytes held, threshold 65534";
    r.write(1, 65533);
    EXPECT_EQ(r.read(100000), counting(65534));

    // Doubling goes on up to 2 * 524272 = 1048544. The next doubling would pass the maximum size,
    // so the threshold stops at 1048575, one below the size, and stays there.
    const struct
    {
        int size, threshold;
    } steps[] = {{131072, 131068},   {262144, 262136},   {524288, 524272},
                 {1048576, 1048544}, {1048576, 1048575}, {1048576, 1048575}};
    for (const auto& step : steps)
    {
        r.reader->ForceBufferRefill();
        EXPECT_EQ(r.writer->getBufferSize(), step.size);
        EXPECT_EQ(r.ring.getThreshold(), step.threshold);
    }
}

TEST(TrackMediaCircularBuffer, ResizeKeepsOldestBytesWithinLimits)
{
    Ring r;
    r.write(1000);
    r.writer->resizeBuffer(16384);
    EXPECT_EQ(r.writer->getBufferSize(), 32768);
    // A size above the maximum is ignored, not cut down to it.
    r.writer->resizeBuffer(2 * 1048576);
    EXPECT_EQ(r.writer->getBufferSize(), 32768);
    r.writer->resizeBuffer(100000);
    EXPECT_EQ(r.writer->getBufferSize(), 100000);
    EXPECT_EQ(r.ring.getNumHeld(), 1000);
    r.write(98999, 1000);
    // 1000 + 98999 bytes have filled the ring to its limit of 99999, so none of these 10 is
    // stored.
    r.write(10, 99999);
    EXPECT_EQ(r.read(200000), counting(99999));
}

TEST(TrackMediaCircularBuffer, ReadersShareTheBytes)
{
    Ring r;
    auto second = r.buffer->createReader();
    r.write(32767);
    std::vector<juce::uint8> a(20000), b(20000);
    EXPECT_EQ(r.reader->Read(a.data(), a.size()), 20000u);
    // Reading consumes for both readers: the first took 20000 of 32767, which leaves 12767 that
    // continue where it stopped.
    EXPECT_EQ(second->Read(b.data(), b.size()), 12767u);
    b.resize(12767);
    EXPECT_EQ(a, counting(20000));
    EXPECT_EQ(b, counting(12767, 20000));
    // Even a drained ring is not at its end, since more may be written, and it has no length to
    // report.
    EXPECT_FALSE(second->EOS());
    EXPECT_EQ(second->Length(), 0);
}

TEST(TrackMediaCircularBuffer, WriterCopiesAReaderUntilTheRingIsFull)
{
    {
        Ring r;
        auto source = MemoryReader::Create(counting(5000));
        EXPECT_TRUE(r.writer->Write(*source));
        EXPECT_EQ(r.ring.getNumHeld(), 5000);
    }
    {
        Ring r;
        auto source = MemoryReader::Create(counting(40000));
        // False means the source was not copied whole; the first 32767 of its 40000 bytes are
        // kept.
        EXPECT_FALSE(r.writer->Write(*source));
        EXPECT_EQ(r.ring.getNumHeld(), 32767);
    }
}

TEST(TrackMediaCircularBuffer, MediumSharesOneRingWhileItIsUsed)
{
    auto medium = TrackMedia::New(nullptr, {}, "audio/mpeg");
    auto& impl = static_cast<TrackMediaImpl&>(*medium);
    EXPECT_EQ(impl.getBuffer(), nullptr);
    auto writer = medium->createWriter();
    auto reader = medium->createReader();
    ASSERT_NE(impl.getBuffer(), nullptr);
    // A raw pointer, so that the test itself does not keep the buffer alive.
    auto first = impl.getBuffer().get();
    std::vector<juce::uint8> bytes = counting(40000);
    EXPECT_EQ(writer->Write(bytes.data(), bytes.size()), 32767u);
    std::vector<juce::uint8> got(100);
    EXPECT_EQ(reader->Read(got.data(), got.size()), 100u);

    writer = nullptr;
    EXPECT_EQ(impl.getBuffer().get(), first) << "the reader still uses it";
    reader = nullptr;
    EXPECT_EQ(impl.getBuffer(), nullptr);

    // A new ring starts empty and silent.
    reader = medium->createReader();
    EXPECT_NE(impl.getBuffer(), nullptr);
    EXPECT_EQ(reader->Read(got.data(), got.size()), 0u);
}
