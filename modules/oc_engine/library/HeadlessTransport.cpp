/*
 * Answers a removal request by asking the library to delete those same references, on a thread
 * that runs from before registration until after deregistration.
 */
#include <oc_engine/library/HeadlessTransport.h>

namespace oc
{
HeadlessTransport::HeadlessTransport(ILibrary::Ptr libraryToServe)
    : library(std::move(libraryToServe)), thread("HeadlessTransport")
{
    thread.start(nullptr);
    library->addListener(this, thread);
}

HeadlessTransport::~HeadlessTransport()
{
    library->removeListener(this);
    thread.stop(true);
}

void HeadlessTransport::onLibraryWantRemoveTrackRefs(ILibrary::TrackRefs refs)
{
    library->deleteTrackRefsFromPlaylist(std::move(refs));
}
} // namespace oc
