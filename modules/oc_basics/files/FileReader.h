#pragma once

#include <oc_basics/files/CFileReader.h>

#include <fstream>

namespace oc
{
/** Reads a file on disk through a binary input stream. */
class FileReader : public CFileReader
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FileReader>;

    explicit FileReader(const juce::File& file);
    ~FileReader() override;

    /** Makes a reader and opens it; the reader comes back even when the open failed (test IsOpen). */
    static Ptr Create(const juce::File& file);

    /** False when the file does not exist or cannot be opened. */
    bool Open() override;
    bool IsOpen() override;
    size_t Read(juce::uint8* buffer, size_t count) override;
    bool EOS() override;
    juce::int64 Seek(juce::int64 position) override;
    juce::int64 Position() override;
    juce::int64 Length() override;
    void ForceBufferRefill() override {}
    void Close() override;

    const juce::File& getFile() const { return file; }

private:
    juce::File file;
    std::ifstream stream;
    bool endOfStream = false;
};
} // namespace oc
