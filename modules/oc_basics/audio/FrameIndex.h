/*
 * Declares the in-memory frame index, whose small accessors pass straight through to one vector
 * and three header values. The lookups in the source file rely on the order of that vector, so
 * code that changes frames through the mutable accessors has to preserve it.
 */
#pragma once

#include <oc_basics/audio/IFrameIndex.h>

#include <vector>

namespace oc
{
/** The frame index kept in memory as a vector ordered by frame offset. */
class FrameIndex : public IFrameIndex
{
};

class FrameIndexImpl : public FrameIndex
{
public:
    FrameIndexImpl() = default;

    bool GetFrameByFrameOffset(juce::int64 frameOffset, Frame& out) const override;
    bool GetFrameByInputPosition(juce::int64 position, Frame& out) const override;
    juce::int64 GetPrimeOffset(int n, juce::int64 position) const override;
    bool Read(const juce::File& file) override;
    void Write(const juce::File& file) const override;
    // A negative count is treated as zero; cast directly to size_t it would become a huge request.
    void Reserve(int n) override { frames.reserve((size_t) juce::jmax(0, n)); }
    void Append(const Frame& frame) override;
    void Clear() override { frames.clear(); }
    size_t Size() const override { return frames.size(); }
    bool Empty() const override { return frames.empty(); }
    bool IsNotEmpty() const override { return !frames.empty(); }
    // Front, Back and operator[] do no bounds check, so the caller must make sure that the entry
    // exists, for instance with IsNotEmpty.
    Frame& Front() override { return frames.front(); }
    const Frame& Front() const override { return frames.front(); }
    Frame& Back() override { return frames.back(); }
    const Frame& Back() const override { return frames.back(); }
    Frame& operator[](int i) override { return frames[(size_t) i]; }
    const Frame& operator[](int i) const override { return frames[(size_t) i]; }
    juce::int64 LengthInFrames() const override { return lengthInFrames; }
    void LengthInFrames(juce::int64 length) override { lengthInFrames = length; }
    int NumberOfChannels() const override { return numberOfChannels; }
    void NumberOfChannels(int channels) override { numberOfChannels = channels; }
    long SampleRate() const override { return sampleRate; }
    void SampleRate(long rate) override { sampleRate = rate; }
    juce::String getDump() const override;
    bool GetIndexByInputPosition(juce::int64 position, size_t& index) const override;

private:
    // Binary searches run over this vector by frame offset and by input offset, so both should
    // rise together.
    std::vector<Frame> frames;
    // Stays -1 until a length is set or read from a side file; Clear leaves it alone.
    juce::int64 lengthInFrames = -1;
    int numberOfChannels = 2;
    long sampleRate = 44100;
};
} // namespace oc
