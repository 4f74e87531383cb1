#pragma once

#include <oc_data/media/ITrackMedia.h>
#include <oc_data/media/TrackMediaCircularBuffer.h>

#include <oc_basics/files/CFileReader.h>
#include <oc_basics/files/IFileWriter.h>

#include <juce_core/juce_core.h>

namespace oc
{

class TrackMediaCircularBufferImpl : public TrackMediaCircularBuffer
{
public:
    /** The ring shared by all readers and writers of one buffer. A ring of N bytes holds at most
        N - 1. Every operation holds the ring's lock for its whole duration. [[ any_thread ]] */
    class Buffer : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Buffer>;

        Buffer(int initialSize, int maximumSize);

        /** Stores as much as there is room for and returns that count; the rest is dropped. */
        int write(const juce::uint8* data, int count);
        /** The oldest bytes, at most count; nothing while refilling. */
        int read(juce::uint8* data, int count);
        /** Starts a refill: reads return nothing until twice the previous threshold is held, and the
            ring doubles. */
        void refill();
        /** Resizes to n bytes, keeping the oldest bytes held; ignored outside minimum..maximum. */
        void resize(int n);

        int getSize() const;
        int getNumHeld() const;
        int getThreshold() const;
        bool isRefilling() const;

    private:
        void resizeLocked(int n);

        const int minimumSize;
        const int maximumSize;
        int threshold;
        juce::AbstractFifo fifo;
        juce::HeapBlock<juce::uint8> storage;
        int size;
        bool refilling = true;
        juce::CriticalSection lock;
    };

    /** A reader of the ring; what one reader takes, the others do not get. */
    class BufferReader : public CFileReader, public ITrackMedia::Listener
    {
    public:
        BufferReader(Hold hold, Buffer::Ptr ring);

        bool Open() override { return true; }
        bool IsOpen() override { return true; }
        size_t Read(juce::uint8* buffer, size_t count) override;
        bool EOS() override { return false; }
        juce::int64 Seek(juce::int64) override { return 0; }
        juce::int64 Position() override { return 0; }
        juce::int64 Length() override { return 0; }
        void ForceBufferRefill() override { ring->refill(); }
        void Close() override {}

    private:
        const Hold hold;
        const Buffer::Ptr ring;
    };

    class BufferWriter : public IFileWriter
    {
    public:
        BufferWriter(Hold hold, Buffer::Ptr ring);

        bool Open() override { return true; }
        size_t Write(const juce::uint8* data, size_t count) override;
        /** Copies the reader in chunks of 1024 bytes until it gives no more; false when the ring
            took nothing of a chunk. */
        bool Write(IFileReader& reader) override;
        void Close() override {}
        void resizeBuffer(int size) override { ring->resize(size); }
        int getBufferSize() override { return ring->getSize(); }
        bool Write(const void* data, size_t count) override;
        juce::int64 Seek(juce::int64) override { return 0; }
        juce::int64 Position() override { return 0; }

    private:
        const Hold hold;
        const Buffer::Ptr ring;
    };

    TrackMediaCircularBufferImpl(TrackMedia& media, int initialSize, int maximumSize);

    juce::ReferenceCountedObjectPtr<IFileReader> createReader() override;
    juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() override;

    Buffer& getRing() { return *ring; }

private:
    TrackMedia* media;
    const Buffer::Ptr ring;
};

} // namespace oc
