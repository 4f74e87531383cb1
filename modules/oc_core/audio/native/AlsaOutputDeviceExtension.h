#pragma once

#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/native/AlsaMixerVolume.h>

namespace oc
{
/** The output-device facts of one of JUCE's ALSA devices: ALSA has no transport property, so the kind of
    connection is read from the card's name; the volume is the system's master volume. ALSA devices have no
    selectable data sources. */
class AlsaOutputDeviceExtension : public IOutputDeviceExtension
{
public:
    explicit AlsaOutputDeviceExtension(juce::AudioIODevice& device, juce::String mixerControl = "default");

    std::uint32_t getTransportType() override;
    juce::String getTransportTypeName() override;
    float getGain() override;
    /** False when the system has no master volume to set. */
    bool setGain(float gain) override;

    /** The transport code that an ALSA device of this name most likely has. */
    static std::uint32_t classifyByName(const juce::String& deviceName);
    /** The transport code under which the output routing offers a device of this name. Under PipeWire or
        PulseAudio the computer's output is the sound server's default device ("default", "pulse",
        "pipewire"): those are built-in, while the built-in card itself is left out (opening it would pass
        the sound server by). USB, FireWire and Bluetooth devices keep their kind. */
    static std::uint32_t classifyRouteByName(const juce::String& deviceName);

private:
    juce::AudioIODevice& device;
    AlsaMixerVolume volume;
};
} // namespace oc
