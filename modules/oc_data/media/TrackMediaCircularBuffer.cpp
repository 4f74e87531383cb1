/*
 * Passes a live stream's bytes from writers to readers through one ring in memory. A buffer hands
 * the same ring to the readers and writers it creates, together with a hold that keeps the buffer
 * alive. Writes fill the ring and open it for reading once the threshold is held; a reader's
 * refill request closes it again and raises the threshold. One lock covers indices, bytes, size
 * and refill state, so a resize cannot cut into a copy.
 */
#include <oc_data/media/TrackMediaCircularBufferImpl.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace oc
{

ITrackMediaBuffer::Ptr TrackMediaCircularBuffer::New(TrackMedia& media, int initialSize, int maximumSize)
{
    return new TrackMediaCircularBufferImpl(media, initialSize, maximumSize);
}

//==================================================================================================
TrackMediaCircularBufferImpl::Buffer::Buffer(int initialSize, int maximum)
    : minimumSize(initialSize),
      maximumSize(maximum),
      threshold(initialSize - 1),
      fifo(initialSize),
      storage((size_t) initialSize),
      size(initialSize)
{
}

int TrackMediaCircularBufferImpl::Buffer::write(const juce::uint8* data, int count)
{
    const juce::ScopedLock sl(lock);
    int start1, size1, start2, size2;
    // The free space may wrap round the end, hence two blocks: with size 8, an empty ring at index
    // 6 and 5 bytes to store, 2 go to index 6 and 3 to index 0. A negative count is taken as 0.
    fifo.prepareToWrite(std::max(0, count), start1, size1, start2, size2);
    if (size1 > 0)
        std::memcpy(storage + start1, data, (size_t) size1);
    if (size2 > 0)
        std::memcpy(storage + start2, data + size1, (size_t) size2);
    fifo.finishedWrite(size1 + size2);
    // The one place that ends a refill. A new ring of 1000 bytes opens at 999, the most it can
    // hold.
    if (fifo.getNumReady() >= threshold)
        refilling = false;
    return size1 + size2;
}

int TrackMediaCircularBufferImpl::Buffer::read(juce::uint8* data, int count)
{
    const juce::ScopedLock sl(lock);
    // Bytes already held stay in the ring during a refill; 0 here means wait, not end of stream.
    if (refilling)
        return 0;
    int start1, size1, start2, size2;
    fifo.prepareToRead(std::max(0, count), start1, size1, start2, size2);
    if (size1 > 0)
        std::memcpy(data, storage + start1, (size_t) size1);
    if (size2 > 0)
        std::memcpy(data + size1, storage + start2, (size_t) size2);
    fifo.finishedRead(size1 + size2);
    return size1 + size2;
}

void TrackMediaCircularBufferImpl::Buffer::refill()
{
    const juce::ScopedLock sl(lock);
    refilling = true;
    // Both doublings are worked out in 64 bits so that they cannot overflow an int. With initial
    // size 1000 and maximum 4000, the first refill gives threshold 1998 and size 2000, which can
    // hold 1999.
    threshold = (int) std::min<juce::int64>(2 * (juce::int64) threshold, maximumSize - 1);
    resizeLocked((int) std::min<juce::int64>(2 * (juce::int64) size, std::numeric_limits<int>::max()));
}

void TrackMediaCircularBufferImpl::Buffer::resize(int n)
{
    const juce::ScopedLock sl(lock);
    resizeLocked(n);
}

// The caller must hold the lock.
void TrackMediaCircularBufferImpl::Buffer::resizeLocked(int n)
{
    if (n < minimumSize || n > maximumSize)
        return;
    // When shrinking, up to n bytes are set aside, but the new ring takes at most n - 1: 10 held
    // bytes resized to 8 leave the oldest 7.
    const int keep = std::min(n, fifo.getNumReady());
    juce::HeapBlock<juce::uint8> kept((size_t) std::max(1, keep));
    int start1, size1, start2, size2;
    fifo.prepareToRead(keep, start1, size1, start2, size2);
    if (size1 > 0)
        std::memcpy(kept, storage + start1, (size_t) size1);
    if (size2 > 0)
        std::memcpy(kept + size1, storage + start2, (size_t) size2);

    // Frees the old block, so the held bytes have to be copied out first.
    storage.malloc((size_t) n);
    size = n;
    fifo.setTotalSize(n);
    fifo.reset();
    int w1, ws1, w2, ws2;
    fifo.prepareToWrite(keep, w1, ws1, w2, ws2);
    if (ws1 > 0)
        std::memcpy(storage + w1, kept, (size_t) ws1);
    // After the reset, writing starts at index 0, so the kept bytes fit in the first block and the
    // second is empty.
    fifo.finishedWrite(ws1);
}

int TrackMediaCircularBufferImpl::Buffer::getSize() const
{
    const juce::ScopedLock sl(lock);
    return size;
}

int TrackMediaCircularBufferImpl::Buffer::getNumHeld() const
{
    const juce::ScopedLock sl(lock);
    return fifo.getNumReady();
}

int TrackMediaCircularBufferImpl::Buffer::getThreshold() const
{
    const juce::ScopedLock sl(lock);
    return threshold;
}

bool TrackMediaCircularBufferImpl::Buffer::isRefilling() const
{
    const juce::ScopedLock sl(lock);
    return refilling;
}

//==================================================================================================
TrackMediaCircularBufferImpl::BufferReader::BufferReader(Hold h, Buffer::Ptr r)
    : hold(std::move(h)), ring(std::move(r))
{
}

size_t TrackMediaCircularBufferImpl::BufferReader::Read(juce::uint8* buffer, size_t count)
{
    // Clamped before the cast, since a count above the int range could turn negative and read
    // nothing.
    return (size_t) ring->read(buffer,
                               (int) std::min<size_t>(count, (size_t) std::numeric_limits<int>::max()));
}

//==================================================================================================
TrackMediaCircularBufferImpl::BufferWriter::BufferWriter(Hold h, Buffer::Ptr r)
    : hold(std::move(h)), ring(std::move(r))
{
}

size_t TrackMediaCircularBufferImpl::BufferWriter::Write(const juce::uint8* data, size_t count)
{
    return (size_t) ring->write(data,
                                (int) std::min<size_t>(count, (size_t) std::numeric_limits<int>::max()));
}

bool TrackMediaCircularBufferImpl::BufferWriter::Write(const void* data, size_t count)
{
    return Write(static_cast<const juce::uint8*>(data), count) > 0;
}

bool TrackMediaCircularBufferImpl::BufferWriter::Write(IFileReader& reader)
{
    juce::uint8 chunk[1024];
    for (;;)
    {
        const size_t got = reader.Read(chunk, sizeof(chunk));
        if (got == 0)
            return true;
        // A partly stored chunk loses its remainder and copying goes on; a full ring stops it, and
        // the refused chunk has already left the reader.
        if (Write(chunk, got) == 0)
            return false;
    }
}

//==================================================================================================
TrackMediaCircularBufferImpl::TrackMediaCircularBufferImpl(TrackMedia& m, int initialSize, int maximumSize)
    : media(&m), ring(new Buffer(initialSize, maximumSize))
{
}

juce::ReferenceCountedObjectPtr<IFileReader> TrackMediaCircularBufferImpl::createReader()
{
    return new BufferReader(hold(), ring);
}

juce::ReferenceCountedObjectPtr<IFileWriter> TrackMediaCircularBufferImpl::createWriter()
{
    return new BufferWriter(hold(), ring);
}

} // namespace oc
