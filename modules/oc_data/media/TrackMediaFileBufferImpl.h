#pragma once

#include <oc_data/media/TrackMedia.h>
#include <oc_data/media/TrackMediaFileBuffer.h>
#include <oc_data/media/VirtualFileReader2.h>

#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/files/FileWriter.h>

namespace oc
{

class TrackMediaFileBufferImpl : public TrackMediaFileBuffer
{
public:
    explicit TrackMediaFileBufferImpl(TrackMedia& media);

    juce::ReferenceCountedObjectPtr<IFileReader> createReader() override;
    juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() override;

private:
    TrackMedia* media;
};

/** Reads a recording while it grows. It listens to its medium on a queue of its own that every read
    drains first, so the end of writing reaches the reader on the thread that reads, without depending
    on any other thread to deliver it. */
class TrackMediaFileBufferReader : public VirtualFileReader2
{
public:
    TrackMediaFileBufferReader(ITrackMedia::Ptr media, ITrackMediaBuffer::Hold hold);
    ~TrackMediaFileBufferReader() override;

    size_t Read(juce::uint8* data, size_t count) override;

private:
    const ITrackMedia::Ptr media;
    const ITrackMediaBuffer::Hold hold;
    kt::ManualCallQueue events;
};

/** Appends to the recording's file; every writer operation is the plain file writer's. */
class TrackMediaFileBufferWriter : public FileWriter
{
public:
    TrackMediaFileBufferWriter(const juce::File& file, ITrackMediaBuffer::Hold hold);

private:
    const ITrackMediaBuffer::Hold hold;
};

} // namespace oc
