#pragma once

#include <oc_core/audio/IAudioStream2.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Hears what the mixer does: the stream now playing, play state, platform interruptions, volume and device
    errors. Every event is queued to the queue the listener registered with. */
class IAudioMixerListener
{
public:
    virtual ~IAudioMixerListener() = default;

    /** stream is null when nothing plays any more. */
    virtual void OnCurrentStreamChanged(IAudioStream2::Ptr stream) {}
    virtual void OnPlayChanged(bool play) {}
    virtual void OnAudioMixerInterruptionStateChanged(bool interrupted) {}
    virtual void OnVolumeChanged(float volume, bool mute) {}
    virtual void OnAudioMixerDeviceError(juce::String message) {}
};
} // namespace oc
