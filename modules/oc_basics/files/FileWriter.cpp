/*
 * Writes bytes to disk through a std::ofstream that throws on failure. The other Write overloads
 * all end in the byte-count Write, which flushes each block. Open appends, while openStream takes
 * the mode as a parameter so that a derived writer can choose another.
 */
#include <oc_basics/files/FileWriter.h>

#include <oc_basics/files/detail/Interruption.h>

namespace oc
{
FileWriter::FileWriter(const juce::File& f) : file(f)
{
    // With both bits in the mask, a failing open, write, flush, seek or close throws
    // std::ios_base::failure instead of only setting a state bit.
    stream.exceptions(std::ios::badbit | std::ios::failbit);
}

FileWriter::~FileWriter()
{
    // Closing flushes what is left and may throw; an exception leaving a destructor would
    // terminate the program.
    try
    {
        Close();
    }
    catch (...)
    {
    }
}

bool FileWriter::openStream(std::ios::openmode mode)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        folder.createDirectory();
    if (stream.is_open())
        stream.close();
    stream.clear();
    stream.open(file.getFullPathName().toStdString(), mode | std::ios::binary);
    return stream.is_open();
}

bool FileWriter::Open()
{
    return openStream(std::ios::out | std::ios::app);
}

size_t FileWriter::Write(const juce::uint8* data, size_t count)
{
    if (!stream.is_open() || stream.fail())
        return 0;
    if (count == 0)
        return 0;
    stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count));
    stream.flush();
    return count;
}

bool FileWriter::Write(const void* data, size_t count)
{
    return Write(static_cast<const juce::uint8*>(data), count) > 0;
}

bool FileWriter::Write(IFileReader& reader)
{
    juce::uint8 chunk[copyChunkSize];
    for (;;)
    {
        const size_t count = reader.Read(chunk, sizeof(chunk));
        if (count == 0)
            return true;
        if (Write(chunk, count) == 0)
            return false;
    }
}

bool FileWriter::Write(kt::ThreadWithCallQueue& thread, IFileReader& reader)
{
    juce::uint8 chunk[copyChunkSize];
    for (;;)
    {
        const size_t count = reader.Read(chunk, sizeof(chunk));
        // The poll stands between read and write, so on interruption the chunk just read is not
        // written although the reader has moved past it.
        if (detail::interruptionPoint(thread))
            return true;
        // False covers both a finished copy and a write that took nothing.
        if (count == 0 || Write(chunk, count) == 0)
            return false;
    }
}

void FileWriter::Close()
{
    if (stream.is_open())
        stream.close();
}

juce::int64 FileWriter::Seek(juce::int64 position)
{
    // A stream opened for appending still writes at the end whatever position is set here; the
    // seek steers writes only in other modes, such as the one WavWriter uses.
    stream.seekp(static_cast<std::streamoff>(position), std::ios::beg);
    return position;
}

juce::int64 FileWriter::Position()
{
    return static_cast<juce::int64>(stream.tellp());
}
} // namespace oc
