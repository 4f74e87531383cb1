#pragma once

#include <oc_basics/audio/Frame.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Maps the compressed frames of a medium to sample frames, so a player can seek, prime a decoder a few
    frames early and show a length without decoding; also kept beside a recording as its ".sei" file.

    Not locked: one thread fills an index, after which it is shared read-only through its counted pointer.
*/
class IFrameIndex : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IFrameIndex>;

    ~IFrameIndex() override = default;

    /** [[ any_thread ]] An empty index: length -1, 2 channels, 44100 Hz. */
    static Ptr New();

    /** The last frame starting at or before frameOffset, clamped to the first and last frame.
        False only for an empty index. */
    virtual bool GetFrameByFrameOffset(juce::int64 frameOffset, Frame& out) const = 0;
    /** The same rule on byte positions. */
    virtual bool GetFrameByInputPosition(juce::int64 position, Frame& out) const = 0;
    /** The byte offset of the frame n frames before the frame that starts exactly at position (or of the
        first frame when fewer precede it); 0 when no frame starts at position. */
    virtual juce::int64 GetPrimeOffset(int n, juce::int64 position) const = 0;

    /** Adds the frames of a side file at the end, as stored, and takes its header; false (and nothing
        changed) when the file cannot be opened or its header is short. */
    virtual bool Read(const juce::File& file) = 0;
    /** Replaces the file with this index; write failures are silent. */
    virtual void Write(const juce::File& file) const = 0;

    virtual void Reserve(int n) = 0;
    /** Adds a frame at the end; a frame that would fall before one already held is dropped. */
    virtual void Append(const Frame& frame) = 0;
    /** Removes the frames; length, channels and rate stay. */
    virtual void Clear() = 0;
    virtual size_t Size() const = 0;
    virtual bool Empty() const = 0;
    virtual bool IsNotEmpty() const = 0;
    virtual Frame& Front() = 0;
    virtual const Frame& Front() const = 0;
    virtual Frame& Back() = 0;
    virtual const Frame& Back() const = 0;
    virtual Frame& operator[](int i) = 0;
    virtual const Frame& operator[](int i) const = 0;

    virtual juce::int64 LengthInFrames() const = 0;
    virtual void LengthInFrames(juce::int64 length) = 0;
    virtual int NumberOfChannels() const = 0;
    virtual void NumberOfChannels(int channels) = 0;
    virtual long SampleRate() const = 0;
    virtual void SampleRate(long rate) = 0;

    virtual juce::String getDump() const = 0;

    /** Exact match: the position of the frame whose input offset is position; false (index = Size()) else. */
    virtual bool GetIndexByInputPosition(juce::int64 position, size_t& index) const = 0;
};
} // namespace oc
