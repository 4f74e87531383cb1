#pragma once

#include <oc_basics/files/CFileReader.h>

namespace oc
{
/** Reads its own copy of a block of bytes. */
class MemoryReader : public CFileReader
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MemoryReader>;

    explicit MemoryReader(const std::vector<juce::uint8>& bytes);

    /** Copies the bytes and opens the reader. */
    static Ptr Create(const std::vector<juce::uint8>& bytes);

    bool Open() override;
    bool IsOpen() override;
    size_t Read(juce::uint8* buffer, size_t count) override;
    bool EOS() override;
    juce::int64 Seek(juce::int64 position) override;
    juce::int64 Position() override;
    juce::int64 Length() override;
    void ForceBufferRefill() override {}
    void Close() override;

private:
    std::vector<juce::uint8> data;
    juce::int64 position = 0;
    bool endOfStream;
    bool open = false;
};
} // namespace oc
