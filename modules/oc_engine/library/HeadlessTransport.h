#pragma once

#include <oc_engine/public/ILibrary.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
/** Stands in for transport where none runs (headless drivers, tests): it answers the first phase of a
    removal at once, so the library deletes the references. Playback has nothing to move off them. */
class HeadlessTransport : public ILibrary::Listener
{
public:
    explicit HeadlessTransport(ILibrary::Ptr library);
    ~HeadlessTransport() override;

    void onLibraryWantRemoveTrackRefs(ILibrary::TrackRefs refs) override;

private:
    ILibrary::Ptr library;
    kt::ThreadWithCallQueue thread;
};
} // namespace oc
