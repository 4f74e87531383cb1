/*
 * Serves the bytes of a disk file through a std::ifstream and reports failures by return value.
 * Read, Seek and Position share the one position of the stream, while Length asks the file itself
 * and so does not depend on the stream being open.
 */
#include <oc_basics/files/FileReader.h>

namespace oc
{
FileReader::FileReader(const juce::File& f) : file(f)
{
}

FileReader::~FileReader()
{
    Close();
}

FileReader::Ptr FileReader::Create(const juce::File& file)
{
    Ptr reader(new FileReader(file));
    reader->Open();
    return reader;
}

bool FileReader::Open()
{
    if (!file.existsAsFile())
        return false;
    if (stream.is_open())
        stream.close();
    stream.clear();
    stream.open(file.getFullPathName().toStdString(), std::ios::in | std::ios::binary);
    return stream.is_open();
}

bool FileReader::IsOpen()
{
    return stream.is_open();
}

size_t FileReader::Read(juce::uint8* buffer, size_t count)
{
    size_t got = 0;
    if (stream.is_open() && count > 0)
    {
        stream.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
        got = static_cast<size_t>(juce::jmax<std::streamsize>(0, stream.gcount()));
        // A short read at the end leaves eof and fail set, which would make every later seek fail.
        if (stream.eof() || stream.fail())
            stream.clear();
    }
    // A closed stream or a count of 0 sets the flag as well. Neither Seek nor Open resets it.
    if (got == 0)
        endOfStream = true;
    return got;
}

bool FileReader::EOS()
{
    return endOfStream;
}

juce::int64 FileReader::Seek(juce::int64 position)
{
    if (!stream.is_open())
        return 0;
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(position), std::ios::beg);
    // A failed seek, such as one to a negative position, sets the fail bit, and tellg would then
    // return -1. Clearing it first makes the result the position where the stream really stands.
    stream.clear();
    return static_cast<juce::int64>(stream.tellg());
}

juce::int64 FileReader::Position()
{
    if (!stream.is_open())
        return 0;
    return static_cast<juce::int64>(stream.tellg());
}

juce::int64 FileReader::Length()
{
    return file.getSize();
}

void FileReader::Close()
{
    if (stream.is_open())
        stream.close();
}
} // namespace oc
