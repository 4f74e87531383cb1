#pragma once

#include <oc_core/audio/AudioStream2.h>
#include <oc_core/audio/IAudioSource.h>

namespace kt
{
class ManualCallQueue;
}

namespace oc
{
class AudioMixer;

/** A mixer source as the mixer drives it. [[ audio_thread ]] for everything. */
class AudioSource : public IAudioSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AudioSource>;

    /** Called before every block is rendered; false tells the mixer to drop the source. */
    virtual bool beginProcess(int frames) = 0;
    /** Attaches the source to the mixer's queue (events then arrive there) or, with null, detaches it. */
    virtual void setCallbackQueue(AudioMixer* mixer, kt::ManualCallQueue* queue) = 0;
    virtual void updateDeviceSampleRate(float rate) = 0;
    /** The stream to render; null once the source has ended. */
    virtual const AudioStream2::Ptr& getAudioStream() = 0;
};
} // namespace oc
