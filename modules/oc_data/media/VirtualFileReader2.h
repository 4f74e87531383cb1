#pragma once

#include <oc_basics/files/CFileReader.h>
#include <oc_basics/files/FileReader.h>
#include <oc_data/media/ITrackMedia.h>

#include <atomic>

namespace oc
{
/** Reads a file that may still be growing because a recording appends to it: while writing goes on, a read
    that finds no new bytes returns 0 without ending the stream, and the caller waits and reads again.

    Used by one thread at a time; the medium's end event may arrive on another thread and only ever turns
    the writing-has-finished flag on.
*/
class VirtualFileReader2 : public CFileReader, public ITrackMedia::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<VirtualFileReader2>;

    /** [[ any_thread ]] A reader over the medium's file; registering it as the medium's listener is up to
        its user. */
    static Ptr Create(ITrackMedia::Ptr medium);
    /** [[ any_thread ]] The same for a plain file. */
    static Ptr Create(const juce::File& file, bool writingHasFinished);

    VirtualFileReader2(ITrackMedia::Ptr medium, const juce::File& file, bool writingHasFinished);
    ~VirtualFileReader2() override;

    /** A file that cannot be opened counts as an ended stream. */
    bool Open() override;
    bool IsOpen() override;
    size_t Read(juce::uint8* buffer, size_t count) override;
    bool EOS() override { return endOfStream; }
    /** Clears the end of stream and moves the file position. */
    juce::int64 Seek(juce::int64 position) override;
    juce::int64 Position() override;
    juce::int64 Length() override;
    void ForceBufferRefill() override {}
    void Close() override;

    bool getWritingHasFinished() const { return writingHasFinished; }
    const juce::File& getFile() const { return file; }

    void onTrackMediaEndChanged(juce::ReferenceCountedObjectPtr<ITrackMedia> media, juce::int64 outOffset,
                                juce::int64 outSample, juce::int64 lengthInFrames, bool finished) override;

private:
    ITrackMedia::Ptr medium;
    juce::File file;
    std::atomic<bool> writingHasFinished;
    bool endOfStream = false;
    FileReader::Ptr reader;
};
} // namespace oc
