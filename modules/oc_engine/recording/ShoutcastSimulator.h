#pragma once

#include <oc_engine/public/ILibrary.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

namespace oc
{
/** Replays a stored stream through the recorder without a network, for diagnosing cuts: the file
    "GDR_MetaInt32768_Br64.mp3" of the storage folder, as "audio/aac" with a metadata interval of 32768
    and 64 kbit/s. Nothing in the application creates it. */
class ShoutcastSimulator : public IShoutcastStreamer
{
public:
    static constexpr const char* fileName = "GDR_MetaInt32768_Br64.mp3";

    /** [[ any_thread ]] */
    static IShoutcastStreamer::Ptr New(ILibrary::Ptr library, Radio::Ptr radio, TrackList::Ptr trackList,
                                       juce::String folder, bool dumpSearchWindows);
};
} // namespace oc
