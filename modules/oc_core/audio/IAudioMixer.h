#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
class IAudioSource;
class IAudioMixerListener;

/** The single owner of audio output: it holds the device manager, registers itself as the device's
    callback and renders every active mixer source there, with master volume, mute and the sleep timer's fade
    factor. Other threads reach the audio thread only through the mixer's queue, which every device callback
    drains (and, while no callback runs, the thread that changes the play state or the source).
*/
class IAudioMixer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAudioMixer>;

    ~IAudioMixer() override = default;

    /** [[ any_thread ]] Starts or pauses output; the device stays open while paused. */
    virtual void SetPlay(bool play) = 0;
    /** [[ any_thread ]] volume is limited to (0, 1]; it is stored as the setting "Volume" at once. */
    virtual void SetVolume(float volume, bool mute) = 0;
    /** [[ any_thread ]] The sleep timer's factor on the volume, limited to (0, 1]. */
    virtual void setVolumeFadeFactor(float factor) = 0;
    /** [[ any_thread ]] Plays this source from now on: it fades in over fadeInSeconds while the one playing
        fades out over fadeOutSeconds. A null source stops the current one. */
    virtual void SetCurrentSource(juce::ReferenceCountedObjectPtr<IAudioSource> source, float fadeInSeconds,
                                  float fadeOutSeconds) = 0;
    /** [[ message_thread ]] Saves the device state and closes the device; the next play opens it again. */
    virtual void StopDevice() = 0;
    /** [[ message_thread ]] The device manager, which lives as long as the mixer. */
    virtual juce::AudioDeviceManager* getDeviceManager() = 0;
    /** [[ message_thread ]] Every device type with its output devices, their transport types and data
        sources. */
    virtual juce::String dumpDeviceInfo() = 0;
    /** [[ any_thread ]] The listener at once receives the current stream, play and interruption state, and
        the volume with the mute state. */
    virtual void AddListener(IAudioMixerListener* listener, kt::CallQueue* queue) = 0;
    virtual void RemoveListener(IAudioMixerListener* listener) = 0;

    /** [[ message_thread ]] A mixer with its device manager started (no callback yet) and its scanner
        running. */
    static Ptr New();
};
} // namespace oc
