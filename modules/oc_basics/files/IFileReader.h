#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** A random-access source of bytes: files, recordings that still grow, downloaded bodies, memory.

    Readers never throw: failures show as 0 bytes read, false from Open and the end flag.
    A reader is used by one thread at a time.
*/
class IFileReader : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IFileReader>;

    ~IFileReader() override = default;

    /** Opens the source; true when open. */
    virtual bool Open() = 0;
    virtual bool IsOpen() = 0;

    /** Reads at most count bytes; 0 at the end or when not open. */
    virtual size_t Read(juce::uint8* buffer, size_t count) = 0;

    /** True once a read has returned 0 bytes; a Seek does not clear it. */
    virtual bool EOS() = 0;

    /** Moves to an absolute position from the start and returns the new position. */
    virtual juce::int64 Seek(juce::int64 position) = 0;
    virtual juce::int64 Position() = 0;

    /** Total bytes of the source. */
    virtual juce::int64 Length() = 0;

    /** Appends everything up to the end. */
    virtual void ReadToEnd(std::vector<juce::uint8>& data) = 0;

    /** The same, stopping early when the thread is interrupted; true when stopped early.
        [[ the thread's own worker ]] */
    virtual bool ReadToEnd(kt::ThreadWithCallQueue& thread, std::vector<juce::uint8>& data) = 0;

    /** Copies everything up to the end into the stream. */
    virtual void ReadToEnd(std::ostream& out) = 0;

    /** The same, interruptible; true when stopped early. */
    virtual bool ReadToEnd(kt::ThreadWithCallQueue& thread, std::ostream& out) = 0;

    /** Everything up to the end as text (UTF-8, or UTF-16 with a byte-order mark). */
    virtual juce::String ReadString() = 0;

    /** At least maxBytes (or everything) as text; reads whole chunks, so a little more may be read. */
    virtual juce::String ReadString(int maxBytes) = 0;

    /** Everything as text, interruptible; true when stopped early (text is then unchanged). */
    virtual bool ReadString(kt::ThreadWithCallQueue& thread, juce::String& text) = 0;

    /** Drops any read-ahead so the next read sees fresh data. */
    virtual void ForceBufferRefill() = 0;

    virtual void Close() = 0;
};
} // namespace oc
