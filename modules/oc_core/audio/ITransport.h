#pragma once

#include <oc_core/audio/IAudioStream2.h>
#include <oc_data/sources/OVTrackSource.h>
#include <oc_data/tracks/ITrackRef.h>
#include <oc_data/tracks/TrackList.h>

#include <juce_core/juce_core.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
/** Playback of the active track list, as the mixer source sees it: it tells the source which stream is
    prefetched to follow the current one. The engine implements it; the interface lives here because the
    mixer source, below the engine, listens to it.
*/
class ITransport : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITransport>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** next follows current when current ends; next is null when nothing follows. */
        virtual void onTransportNextStreamChanged(IAudioStream2::Ptr current, IAudioStream2::Ptr next) = 0;
    };

    ~ITransport() override = default;

    /** [[ any_thread ]] The listener at once receives the current and the next stream. */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removeListener(Listener* listener) = 0;
    virtual void close() = 0;
    virtual void setCurrentTrackRef(ITrackRef::Ptr ref, float fadeInSeconds, float fadeOutSeconds, bool play) = 0;
    virtual void playNext(bool wrap) = 0;
    virtual void playPrevious() = 0;
    virtual void setPlay(bool play) = 0;
    virtual void togglePlay() = 0;
    virtual void stop() = 0;
    virtual OVTrackSource::Ptr getCurrentTrackSource() = 0;
    virtual TrackList::Ptr getCurrentTrackList() = 0;
    virtual IAudioStream2::Ptr getCurrentStream() = 0;
    virtual bool getPlaybackOnPlay() = 0;
    virtual bool getIsLive() = 0;
};
} // namespace oc
