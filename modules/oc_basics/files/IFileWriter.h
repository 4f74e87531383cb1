#pragma once

#include <oc_basics/files/IFileReader.h>

namespace oc
{
/** A sink of bytes, written in order with an optional seek.

    Writers over standard streams throw std::ios_base::failure when an open or write fails; callers catch
    it with the other std::exceptions.
*/
class IFileWriter : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IFileWriter>;

    ~IFileWriter() override = default;

    virtual bool Open() = 0;

    /** Writes count bytes; returns the bytes written. */
    virtual size_t Write(const juce::uint8* data, size_t count) = 0;

    /** Copies the reader until a read returns 0; false when a write wrote nothing. */
    virtual bool Write(IFileReader& reader) = 0;

    virtual void Close() = 0;
    virtual void resizeBuffer(int size) = 0;
    virtual int getBufferSize() = 0;

    /** Writes count bytes; true when anything was written. */
    virtual bool Write(const void* data, size_t count) = 0;

    /** Moves the write position from the start. */
    virtual juce::int64 Seek(juce::int64 position) = 0;
    virtual juce::int64 Position() = 0;
};
} // namespace oc
