#pragma once

#include <oc_engine/public/ILibrary.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
/** Plays one station live, without splitting it into songs: finds a stream by probing the station's
    playlists (the web API only when none yields one), and streams it into a medium held in memory on a
    capture thread of its own, reconnecting after a wait until it is released. */
class ShoutcastStreamer : public IShoutcastStreamer
{
public:
    /** Nested playlists are followed this deep at most; a playlist that leads back to itself ends there. */
    static constexpr int maxPlaylistDepth = 5;

    /** Takes over the thread. [[ any_thread ]] */
    static IShoutcastStreamer::Ptr New(kt::ThreadWithCallQueue* thread, ILibrary::Ptr library, Radio::Ptr radio,
                                       TrackList::Ptr trackList, bool dumpStream);
};
} // namespace oc
