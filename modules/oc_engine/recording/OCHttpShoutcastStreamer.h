#pragma once

#include <oc_engine/public/ILibrary.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <kt_concurrent/listeners/Listeners.h>

namespace oc
{
/** One connection of the live streamer: the whole connection goes into one medium without a file, held
    in the medium's in-memory ring, which the player reads while it is written; title changes only retag
    the medium. Runs inside `Perform` on the capture thread. */
class OCHttpShoutcastStreamer : public OCHttpShoutcast
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OCHttpShoutcastStreamer>;
    using StreamerListeners = kt::Listeners<IShoutcastStreamer::Listener>;

    /** How often a full ring is doubled (with a pause each time) before the connection is given up. */
    static constexpr int maxBufferDoublings = 8;
    static constexpr int doublingPauseMs = 250;

    OCHttpShoutcastStreamer(kt::ThreadWithCallQueue* thread, ILibrary::Ptr library, Radio::Ptr radio,
                            TrackList::Ptr trackList, StreamerListeners& listeners);
    ~OCHttpShoutcastStreamer() override;

protected:
    void ParsedStartingImpl() override;
    bool ParsedConnectedImpl() override;
    bool ParsedWriteImpl(void* data, size_t n) override;
    bool ParsedMetadataReceivedImpl() override;
    void ParsedFinishedImpl() override;

private:
    void message(const juce::String& text);
    /** Writes what the ring takes; returns how many bytes it took. */
    size_t writeSome(const juce::uint8* data, size_t n);
    void registerMedia();
    /** False when the capture thread was asked to stop during the pause. */
    bool pause();

    ILibrary::Ptr library;
    Radio::Ptr radio;
    TrackList::Ptr trackList;
    StreamerListeners& listeners;
    bool registered = false;
    TrackMedia::Ptr media;
    juce::ReferenceCountedObjectPtr<IFileWriter> writer;
    juce::String artist, title;

    JUCE_DECLARE_NON_COPYABLE(OCHttpShoutcastStreamer)
};
} // namespace oc
