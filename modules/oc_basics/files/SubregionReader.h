#pragma once

#include <oc_basics/files/CFileReader.h>
#include <oc_basics/files/FileReader.h>

namespace oc
{
/** Reads only the bytes [begin, end) of a file, with positions counted from begin: the preroll of a new
    recording, the search window of end-point detection. Used by one thread at a time. */
class SubregionReader : public CFileReader
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SubregionReader>;

    /** [[ any_thread ]] A reader over [begin, end) of the file; not yet open. */
    static Ptr Create(const juce::File& file, juce::int64 begin, juce::int64 end);
    /** [[ any_thread ]] The same for a stored file name: a relative path lies inside the storage folder. */
    static Ptr Create(const juce::String& path, juce::int64 begin, juce::int64 end);

    SubregionReader(const juce::File& file, juce::int64 begin, juce::int64 end);
    ~SubregionReader() override;

    /** Opens the file and moves to begin; false when the file cannot be opened. */
    bool Open() override;
    bool IsOpen() override;
    /** At most the bytes left before end; a read at end yields 0 bytes and so sets EOS. */
    size_t Read(juce::uint8* buffer, size_t count) override;
    /** Set by any read that yields no byte; seeking does not clear it. */
    bool EOS() override;
    /** Moves to begin + position, but never past end; returns the position reached, relative to begin. */
    juce::int64 Seek(juce::int64 position) override;
    juce::int64 Position() override;
    juce::int64 Length() override { return end - begin; }
    void ForceBufferRefill() override {}
    void Close() override;

    const juce::File& getFile() const { return file; }

private:
    juce::File file;
    juce::int64 begin;
    juce::int64 end;
    FileReader::Ptr reader;
};
} // namespace oc
