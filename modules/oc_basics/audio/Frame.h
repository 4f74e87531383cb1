#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** One compressed frame of a medium: where its bytes start and which sample frame it decodes to first.

    Exactly 16 bytes, the record layout of the ".sei" side file. Comparisons look at the frame offset only.
*/
class Frame
{
public:
    Frame() = default;
    Frame(juce::int64 inputOffset, juce::int64 frameOffset)
        : inputOffset(inputOffset), frameOffset(frameOffset)
    {
    }

    juce::int64 InputOffset() const { return inputOffset; }
    void InputOffset(juce::int64 v) { inputOffset = v; }
    juce::int64 FrameOffset() const { return frameOffset; }
    void FrameOffset(juce::int64 v) { frameOffset = v; }

    bool operator==(const Frame& other) const { return frameOffset == other.frameOffset; }
    bool operator<(const Frame& other) const { return frameOffset < other.frameOffset; }

    juce::String getDescription() const
    {
        return "{ InputOffset: " + juce::String(inputOffset) + ", FrameOffset: " + juce::String(frameOffset) +
               " }";
    }

private:
    juce::int64 inputOffset = 0;
    juce::int64 frameOffset = 0;
};

static_assert(sizeof(Frame) == 16, "frame records are stored as two 64-bit values");
} // namespace oc
