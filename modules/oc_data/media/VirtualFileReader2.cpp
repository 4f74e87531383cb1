#include <oc_data/media/VirtualFileReader2.h>

namespace oc
{
VirtualFileReader2::Ptr VirtualFileReader2::Create(ITrackMedia::Ptr medium)
{
    const auto file = medium != nullptr ? medium->getFile() : juce::File();
    return new VirtualFileReader2(std::move(medium), file, false);
}

VirtualFileReader2::Ptr VirtualFileReader2::Create(const juce::File& file, bool writingHasFinished)
{
    return new VirtualFileReader2(nullptr, file, writingHasFinished);
}

VirtualFileReader2::VirtualFileReader2(ITrackMedia::Ptr m, const juce::File& f, bool finished)
    : medium(std::move(m)), file(f), writingHasFinished(finished)
{
}

VirtualFileReader2::~VirtualFileReader2()
{
    Close();
}

bool VirtualFileReader2::Open()
{
    reader = FileReader::Create(file);
    if (!reader->IsOpen())
    {
        // A recording whose file is gone will never grow again.
        reader = nullptr;
        writingHasFinished = true;
        endOfStream = true;
        return false;
    }
    return true;
}

bool VirtualFileReader2::IsOpen()
{
    return reader != nullptr && reader->IsOpen();
}

size_t VirtualFileReader2::Read(juce::uint8* buffer, size_t count)
{
    if (endOfStream || reader == nullptr)
        return 0;
    // Taken before reading: the writer appends its last bytes before it announces the end, so an empty
    // read that started after the announcement really is at the end, while one that started before may
    // have missed bytes written in between.
    const bool finishedBeforeRead = writingHasFinished;
    const size_t n = reader->Read(buffer, count);
    if (n == 0 && finishedBeforeRead)
        endOfStream = true;
    return n;
}

juce::int64 VirtualFileReader2::Seek(juce::int64 position)
{
    endOfStream = false;
    return reader == nullptr ? 0 : reader->Seek(position);
}

juce::int64 VirtualFileReader2::Position()
{
    return reader == nullptr ? 0 : reader->Position();
}

juce::int64 VirtualFileReader2::Length()
{
    return reader == nullptr ? 0 : reader->Length();
}

void VirtualFileReader2::Close()
{
    reader = nullptr;
}

void VirtualFileReader2::onTrackMediaEndChanged(juce::ReferenceCountedObjectPtr<ITrackMedia> media,
                                                juce::int64, juce::int64, juce::int64, bool finished)
{
    if (finished && media == medium)
        writingHasFinished = true;
}
} // namespace oc
