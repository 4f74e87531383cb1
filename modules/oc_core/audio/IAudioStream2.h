#pragma once

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_basics/audio/IEnvelopeIndex.h>
#include <oc_basics/audio/OrvaAudioBlock.h>

#include <juce_core/juce_core.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
class ITrackRef;

/** One playing track reference, as transport, the seek bar and the now-playing panels see it.

    Every event goes through the listener's own call queue, never as a direct call.
*/
class IAudioStream2 : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAudioStream2>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnPlay(Ptr stream, bool playing) {}
        /** frame is in the medium's own frames, whatever the device rate. */
        virtual void OnPlayPos(Ptr stream, juce::int64 frame) {}
        /** The medium's in and out frames and length; -1 until the media scanner has read the medium. */
        virtual void OnPrepared(Ptr stream, juce::int64 inSample, juce::int64 outSample,
                                juce::int64 lengthInFrames, long sampleRate)
        {
        }
        virtual void OnEnvelopesPrepared(Ptr stream, IEnvelopeIndex::Ptr index) {}
    };

    ~IAudioStream2() override = default;

    /** [[ any_thread ]] Seeks to a frame of the medium; the seek itself happens on the stream's worker. */
    virtual void setPlayPos(juce::int64 frame) = 0;
    /** [[ any_thread ]] */
    virtual juce::ReferenceCountedObjectPtr<ITrackRef> getITrackRef() = 0;
    /** [[ any_thread ]] Registers the listener and queues to it alone the stream's current state. */
    virtual void addListener(Listener* listener, kt::CallQueue* queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;

    /** [[ any_thread ]] A stream of the track reference's medium that reports its play position every
        interval seconds. It starts decoding ahead at once. */
    static Ptr New(juce::ReferenceCountedObjectPtr<ITrackRef> trackRef,
                   AudioBufferPoolTemplate<OrvaAudioBlock>& pool, float interval);
};
} // namespace oc
