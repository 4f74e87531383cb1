#pragma once

#include <oc_basics/files/IFileWriter.h>

#include <fstream>

namespace oc
{
/** Writes a file on disk, appending; every write is flushed to the file at once, so readers of a growing
    recording see each block as soon as it is written. */
class FileWriter : public IFileWriter
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FileWriter>;

    explicit FileWriter(const juce::File& file);
    ~FileWriter() override;

    /** Creates the parent folder when missing and opens the file for appending (a missing file is created).
        Throws std::ios_base::failure when the file cannot be opened. */
    bool Open() override;

    size_t Write(const juce::uint8* data, size_t count) override;
    bool Write(IFileReader& reader) override;
    bool Write(const void* data, size_t count) override;

    /** Copies the reader, checking the thread for interruption after every read; true when interrupted. */
    bool Write(kt::ThreadWithCallQueue& thread, IFileReader& reader);

    void Close() override;
    void resizeBuffer(int) override {}
    int getBufferSize() override { return copyChunkSize; }
    juce::int64 Seek(juce::int64 position) override;
    juce::int64 Position() override;

    const juce::File& getFile() const { return file; }

protected:
    static constexpr int copyChunkSize = 4096;

    bool openStream(std::ios::openmode mode);

    juce::File file;
    std::ofstream stream;
};
} // namespace oc
