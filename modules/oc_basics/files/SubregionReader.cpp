/*
 * Presents a byte range of a file as a stream of its own by wrapping a FileReader. Open places the
 * inner reader at begin, and Read, Seek and Position then translate between file offsets and
 * offsets relative to begin. The inner pointer doubles as the open state: while it is null, reads
 * yield nothing and EOS is true.
 */
#include <oc_basics/files/SubregionReader.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
SubregionReader::Ptr SubregionReader::Create(const juce::File& file, juce::int64 begin, juce::int64 end)
{
    return new SubregionReader(file, begin, end);
}

SubregionReader::Ptr SubregionReader::Create(const juce::String& path, juce::int64 begin, juce::int64 end)
{
    const auto file =
        juce::File::isAbsolutePath(path) ? juce::File(path) : Options::StorageDirectory().getChildFile(path);
    return new SubregionReader(file, begin, end);
}

SubregionReader::SubregionReader(const juce::File& f, juce::int64 b, juce::int64 e)
    : file(f), begin(b), end(e)
{
}

SubregionReader::~SubregionReader()
{
    Close();
}

bool SubregionReader::Open()
{
    reader = FileReader::Create(file);
    if (!reader->IsOpen())
    {
        reader = nullptr;
        return false;
    }
    reader->Seek(begin);
    return true;
}

bool SubregionReader::IsOpen()
{
    return reader != nullptr && reader->IsOpen();
}

size_t SubregionReader::Read(juce::uint8* buffer, size_t count)
{
    if (reader == nullptr)
        return 0;
    // With begin 100, end 150 and the file at 140, a request for 2048 bytes is cut to 10. At end
    // the request becomes 0, which makes the inner reader set its end flag.
    const juce::int64 left = juce::jmax((juce::int64) 0, end - reader->Position());
    return reader->Read(buffer, (size_t) juce::jmin((juce::int64) count, left));
}

bool SubregionReader::EOS()
{
    return reader == nullptr || reader->EOS();
}

// With begin 100 and end 150, Seek(80) is limited from 180 to 150 and returns 50 if the file
// reaches that far.
juce::int64 SubregionReader::Seek(juce::int64 position)
{
    if (reader == nullptr)
        return 0;
    // Kept inside the range at both ends: a negative position must not expose bytes before begin.
    return reader->Seek(juce::jlimit(begin, juce::jmax(begin, end), begin + position)) - begin;
}

juce::int64 SubregionReader::Position()
{
    return reader == nullptr ? 0 : reader->Position() - begin;
}

void SubregionReader::Close()
{
    reader = nullptr;
}
} // namespace oc
