#pragma once

#include <oc_engine/public/ILibrary.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
/** Records one station into track media, one per song, on a capture thread of its own: asks the web API
    for the station's streams, records the first, and after a disconnection waits and connects again
    until it is released. */
class ShoutcastRecorder : public IShoutcastStreamer
{
public:
    /** Takes over the thread (named after the radio); folder empty means the storage folder.
        [[ any_thread ]] */
    static IShoutcastStreamer::Ptr New(kt::ThreadWithCallQueue* thread, ILibrary::Ptr library, Radio::Ptr radio,
                                       TrackList::Ptr trackList, juce::String folder, bool split, bool dumpStream,
                                       bool dumpSearchWindows);
};
} // namespace oc
