/*
 * Keeps the frame table in a vector and answers lookups by sample frame or byte position through
 * one shared binary search, while exact byte matches use a linear scan. Entries arrive through
 * Append, which drops backward steps, or through Read, which takes the stored records as they are.
 * Read and Write share one side file layout: a 20-byte header of length, channels and rate, then
 * 16-byte records until the file ends.
 */
#include <oc_basics/audio/FrameIndex.h>
#include <oc_basics/audio/detail/StdioFile.h>

#include <algorithm>

namespace oc
{
IFrameIndex::Ptr IFrameIndex::New()
{
    return new FrameIndexImpl();
}

namespace
{
// The binary search needs keys that never decrease along the vector. With keys 0, 1152 and 2304,
// the value 1500 finds 2304 as the first larger key and steps back to 1152; 9000 finds the end and
// yields the last frame.
template <typename Key>
bool clampedLookup(const std::vector<Frame>& frames, juce::int64 value, Frame& out, Key key)
{
    if (frames.empty())
        return false;
    // Besides clamping, this guarantees that upper_bound cannot return begin(), so stepping back
    // one entry below stays inside the vector.
    if (value < key(frames.front()))
    {
        out = frames.front();
        return true;
    }
    auto it = std::upper_bound(frames.begin(), frames.end(), value,
                               [&](juce::int64 v, const Frame& f) { return v < key(f); });
    out = *(it - 1);
    return true;
}
} // namespace

bool FrameIndexImpl::GetFrameByFrameOffset(juce::int64 frameOffset, Frame& out) const
{
    return clampedLookup(frames, frameOffset, out, [](const Frame& f) { return f.FrameOffset(); });
}

bool FrameIndexImpl::GetFrameByInputPosition(juce::int64 position, Frame& out) const
{
    return clampedLookup(frames, position, out, [](const Frame& f) { return f.InputOffset(); });
}

bool FrameIndexImpl::GetIndexByInputPosition(juce::int64 position, size_t& index) const
{
    for (index = 0; index < frames.size(); ++index)
        if (frames[index].InputOffset() == position)
            return true;
    return false;
}

juce::int64 FrameIndexImpl::GetPrimeOffset(int n, juce::int64 position) const
{
    size_t i = 0;
    if (!GetIndexByInputPosition(position, i))
        return 0;
    // The subtraction is done signed because size_t would wrap: entry 2 with n = 5 gives -3, which
    // is clamped to entry 0.
    if (i > 0 && n > 0)
        i = (size_t) juce::jmax((juce::int64) 0, (juce::int64) i - n);
    return frames[i].InputOffset();
}

void FrameIndexImpl::Append(const Frame& frame)
{
    // Decoders may report a frame twice or step back after a resync; only forward steps keep the order.
    if (frames.empty() || frames.back().FrameOffset() <= frame.FrameOffset())
        frames.push_back(frame);
}

juce::String FrameIndexImpl::getDump() const
{
    juce::String dump;
    for (const auto& frame : frames)
        dump << frame.getDescription() << ",\n";
    return dump;
}

using detail::FilePtr;

// Frames already held stay in front of the ones read, and Append's order check is not applied to
// them.
bool FrameIndexImpl::Read(const juce::File& file)
{
    FilePtr in(std::fopen(file.getFullPathName().toRawUTF8(), "rb"));
    if (in == nullptr)
        return false;

    juce::int64 length = 0;
    juce::int32 channels = 0;
    juce::int64 rate = 0;
    if (std::fread(&length, sizeof(length), 1, in.get()) != 1 ||
        std::fread(&channels, sizeof(channels), 1, in.get()) != 1 ||
        std::fread(&rate, sizeof(rate), 1, in.get()) != 1)
        return false;

    juce::int64 record[2];
    // A cut-off record at the end makes fread return 0 and is ignored; the whole records before it
    // are kept.
    while (std::fread(record, sizeof(record), 1, in.get()) == 1)
        frames.emplace_back(record[0], record[1]);

    lengthInFrames = length;
    numberOfChannels = channels;
    sampleRate = (long) rate;
    return true;
}

void FrameIndexImpl::Write(const juce::File& file) const
{
    file.deleteFile();
    FilePtr out(std::fopen(file.getFullPathName().toRawUTF8(), "wb"));
    if (out == nullptr)
        return;

    // Fixed-width copies keep the layout the same where long has 32 bits, and writing them one by
    // one keeps struct padding out of the file.
    const juce::int64 length = lengthInFrames;
    const juce::int32 channels = numberOfChannels;
    const juce::int64 rate = sampleRate;
    if (std::fwrite(&length, sizeof(length), 1, out.get()) != 1 ||
        std::fwrite(&channels, sizeof(channels), 1, out.get()) != 1 ||
        std::fwrite(&rate, sizeof(rate), 1, out.get()) != 1)
        return;

    for (const auto& frame : frames)
    {
        const juce::int64 record[2] = {frame.InputOffset(), frame.FrameOffset()};
        if (std::fwrite(record, sizeof(record), 1, out.get()) != 1)
            return;
    }
}
} // namespace oc
