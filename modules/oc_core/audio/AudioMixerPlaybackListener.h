#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
class AudioStream2;

/** What the mixer tells every stream it plays: the output's play state and the start of a crossfade.
    Events arrive on the mixer's own queue, drained on the audio-device thread. */
class AudioMixerPlaybackListener
{
public:
    virtual ~AudioMixerPlaybackListener() = default;

    virtual void OnPlayChanged(bool play) = 0;
    /** from fades out over seconds while to fades in; to is null when playback simply stops. */
    virtual void OnCrossfade(juce::ReferenceCountedObjectPtr<AudioStream2> from,
                             juce::ReferenceCountedObjectPtr<AudioStream2> to, float seconds) = 0;
};
} // namespace oc
