#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The system's output volume on Linux: the playback volume of the master element ("Master", else "PCM")
    of ALSA's default control device, which is the sound server's own volume under PipeWire or PulseAudio.
    JUCE's SystemAudioVolume does nothing on Linux, so this stands in for it. Every call opens the mixer
    afresh, so a card that comes or goes is seen. [[ message_thread ]]
*/
class AlsaMixerVolume
{
public:
    /** control: the ALSA control device, "default" unless a test or setting names another. */
    explicit AlsaMixerVolume(juce::String control = "default");

    /** Whether the control device exists and has a master element with a playback volume. */
    bool isAvailable() const;
    /** The master volume from 0 to 1 (the mean of its channels); -1 when not available. */
    float getVolume() const;
    /** Sets every channel of the master element; false when not available or refused. */
    bool setVolume(float volume) const;

private:
    const juce::String control;
};
} // namespace oc
