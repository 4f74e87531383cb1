/*
 * Serves a recording's bytes from its audio file, with readers that follow the medium's changes
 * while it is still being written. A reader registers with the medium under a call queue of its
 * own and synchronizes that queue before it reads, while a writer needs just the file. Both keep a
 * hold on the buffer.
 */
#include <oc_data/media/TrackMediaFileBufferImpl.h>

namespace oc
{

ITrackMediaBuffer::Ptr TrackMediaFileBuffer::New(TrackMedia& media)
{
    return new TrackMediaFileBufferImpl(media);
}

TrackMediaFileBufferImpl::TrackMediaFileBufferImpl(TrackMedia& m) : media(&m)
{
}

juce::ReferenceCountedObjectPtr<IFileReader> TrackMediaFileBufferImpl::createReader()
{
    return new TrackMediaFileBufferReader(ITrackMedia::Ptr(media), hold());
}

juce::ReferenceCountedObjectPtr<IFileWriter> TrackMediaFileBufferImpl::createWriter()
{
    return new TrackMediaFileBufferWriter(media->getFile(), hold());
}

//==================================================================================================
TrackMediaFileBufferReader::TrackMediaFileBufferReader(ITrackMedia::Ptr m, ITrackMediaBuffer::Hold h)
    : VirtualFileReader2(m, m->getFile(), false),
      media(std::move(m)),
      hold(std::move(h)),
      events("TrackMediaFileBufferReader")
{
    // Uses the member because m has been moved from and is null by now. Registering also queues
    // the medium's current begin and end values to this reader.
    media->addListener(this, events);
}

TrackMediaFileBufferReader::~TrackMediaFileBufferReader()
{
    // Events still queued die unrun with the queue.
    media->removeListener(this);
}

size_t TrackMediaFileBufferReader::Read(juce::uint8* data, size_t count)
{
    events.synchronize();
    return VirtualFileReader2::Read(data, count);
}

//==================================================================================================
TrackMediaFileBufferWriter::TrackMediaFileBufferWriter(const juce::File& file, ITrackMediaBuffer::Hold h)
    : FileWriter(file), hold(std::move(h))
{
}

} // namespace oc
