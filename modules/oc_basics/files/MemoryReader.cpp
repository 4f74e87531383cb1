/*
 * Serves a private copy of a byte vector, so the caller's vector may change or disappear
 * afterwards. Seek stores any position unchecked, and Read treats one outside the data as the end.
 * The open flag is only reported by IsOpen; Read does not test it.
 */
#include <oc_basics/files/MemoryReader.h>

#include <cstring>

namespace oc
{
MemoryReader::MemoryReader(const std::vector<juce::uint8>& bytes) : data(bytes), endOfStream(bytes.empty())
{
}

MemoryReader::Ptr MemoryReader::Create(const std::vector<juce::uint8>& bytes)
{
    Ptr reader(new MemoryReader(bytes));
    reader->Open();
    return reader;
}

bool MemoryReader::Open()
{
    open = true;
    return true;
}

bool MemoryReader::IsOpen()
{
    return open;
}

size_t MemoryReader::Read(juce::uint8* buffer, size_t count)
{
    const auto size = static_cast<juce::int64>(data.size());
    // A negative position (a seek before the start) reads nothing rather than memory before the block.
    const juce::int64 left = (position < 0 || position >= size) ? 0 : size - position;
    // With 10 bytes, position 8 and count 4, two bytes are left and copied, and the end flag stays
    // as it was. The next read finds none and sets it.
    const size_t n = static_cast<size_t>(juce::jmin(static_cast<juce::int64>(count), left));
    if (n == 0)
    {
        endOfStream = true;
        return 0;
    }
    std::memcpy(buffer, data.data() + position, n);
    position += static_cast<juce::int64>(n);
    return n;
}

bool MemoryReader::EOS()
{
    return endOfStream;
}

juce::int64 MemoryReader::Seek(juce::int64 newPosition)
{
    position = newPosition;
    return position;
}

juce::int64 MemoryReader::Position()
{
    return position;
}

juce::int64 MemoryReader::Length()
{
    return static_cast<juce::int64>(data.size());
}

void MemoryReader::Close()
{
    open = false;
}
} // namespace oc
