#pragma once

#include <oc_core/audio/AudioMixerPlaybackListener.h>
#include <oc_core/audio/AudioSource.h>
#include <oc_core/audio/AudioStream2.h>
#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/ITransport.h>

namespace oc
{
/** The mixer as its sources see it. [[ audio_thread ]] for everything (from the device callback or from
    the mixer's queue drained there). */
class AudioMixer : public IAudioMixer
{
public:
    /** Makes source current: it fades in while the one playing fades out. */
    virtual void SetCurrentSourceImpl(AudioSource::Ptr source, float fadeInSeconds, float fadeOutSeconds) = 0;
    /** A gapless hand-over: stream now plays for the current source, without a fade. */
    virtual void AddCurrentStreamImpl(AudioStream2::Ptr stream) = 0;
    /** The stream no longer plays; the mixer releases it away from the audio thread. */
    virtual void RemoveStreamImpl(AudioStream2::Ptr stream) = 0;
    virtual void AddPlaybackListener(AudioMixerPlaybackListener* listener, kt::CallQueue* queue) = 0;
    virtual void RemovePlaybackListener(AudioMixerPlaybackListener* listener) = 0;

    /** A source for the stream that a crossfade hands over to, made without the system allocator when a
        spare one is ready. */
    virtual AudioSource::Ptr NewSourceImpl(AudioStream2::Ptr stream, ITransport::Ptr transport) = 0;
    /** Drops a reference on another thread, so that no destructor (a stream joins its worker) runs on the
        audio thread. */
    virtual void ReleaseLater(juce::ReferenceCountedObject* object) = 0;
    /** The rate the device runs at. */
    virtual float getDeviceRateImpl() const = 0;

    /** ReleaseLater for a pointer that is cleared. */
    template <class T>
    void ReleaseLater(juce::ReferenceCountedObjectPtr<T>& ptr)
    {
        if (auto* object = ptr.get())
        {
            ReleaseLater(static_cast<juce::ReferenceCountedObject*>(object));
            ptr.reset();
        }
    }
};
} // namespace oc
