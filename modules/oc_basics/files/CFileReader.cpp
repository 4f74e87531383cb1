/*
 * Builds whole-stream reads on the virtual Read: each loop pulls chunks until a read returns 0 and
 * passes them to a vector or an output stream. The text methods gather bytes first and decode once
 * at the end, so a character that spans two chunks is not split between them. The overloads that
 * take a thread also poll it after each read.
 */
#include <oc_basics/files/CFileReader.h>

#include <oc_basics/files/detail/Interruption.h>
#include <oc_basics/strings/StringUtils.h>

#include <ostream>

namespace oc
{
void CFileReader::ReadToEnd(std::vector<juce::uint8>& data)
{
    juce::uint8 chunk[chunkSize];
    for (;;)
    {
        const size_t count = Read(chunk, chunkSize);
        if (count == 0)
            break;
        data.insert(data.end(), chunk, chunk + count);
    }
}

bool CFileReader::ReadToEnd(kt::ThreadWithCallQueue& thread, std::vector<juce::uint8>& data)
{
    juce::uint8 chunk[chunkSize];
    for (;;)
    {
        const size_t count = Read(chunk, chunkSize);
        data.insert(data.end(), chunk, chunk + count);
        // The poll comes after the chunk is stored, so bytes already read are kept on an early
        // stop. An interruption seen together with the final empty read still returns true.
        const bool interrupted = detail::interruptionPoint(thread);
        if (count == 0 || interrupted)
            return interrupted;
    }
}

void CFileReader::ReadToEnd(std::ostream& out)
{
    char chunk[chunkSize];
    for (;;)
    {
        const size_t count = Read(reinterpret_cast<juce::uint8*>(chunk), chunkSize);
        if (count == 0)
            break;
        out.write(chunk, static_cast<std::streamsize>(count));
    }
}

bool CFileReader::ReadToEnd(kt::ThreadWithCallQueue& thread, std::ostream& out)
{
    char chunk[chunkSize];
    for (;;)
    {
        const size_t count = Read(reinterpret_cast<juce::uint8*>(chunk), chunkSize);
        if (count > 0)
            out.write(chunk, static_cast<std::streamsize>(count));
        const bool interrupted = detail::interruptionPoint(thread);
        if (count == 0 || interrupted)
            return interrupted;
    }
}

juce::String CFileReader::ReadString()
{
    std::vector<juce::uint8> data;
    ReadToEnd(data);
    return StringUtils::textFromBytes(data.data(), data.size());
}

juce::String CFileReader::ReadString(int maxBytes)
{
    std::vector<juce::uint8> data;
    juce::uint8 chunk[chunkSize];
    // The limit is tested between chunks: with maxBytes 3000 and full reads, two chunks give 4096
    // bytes. Zero or a negative limit reads nothing.
    while (data.size() < static_cast<size_t>(juce::jmax(0, maxBytes)))
    {
        const size_t count = Read(chunk, chunkSize);
        if (count == 0)
            break;
        data.insert(data.end(), chunk, chunk + count);
    }
    return StringUtils::textFromBytes(data.data(), data.size());
}

bool CFileReader::ReadString(kt::ThreadWithCallQueue& thread, juce::String& text)
{
    std::vector<juce::uint8> data;
    const bool interrupted = ReadToEnd(thread, data);
    // An empty source also leaves text untouched, so a false result does not mean that text was
    // assigned.
    if (!interrupted && !data.empty())
        text = StringUtils::textFromBytes(data.data(), data.size());
    return interrupted;
}
} // namespace oc
