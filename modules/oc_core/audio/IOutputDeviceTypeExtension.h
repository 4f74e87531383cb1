#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstdint>

namespace oc
{
/** What a device type can tell about one of its output devices without creating it. Creating a device is
    not free: JUCE's ALSA device opens its PCM in the constructor, so panels that only want to know which
    kinds of outputs exist ask the type instead. Our device types implement it next to
    juce::AudioIODeviceType and are found with dynamic_cast. [[ message_thread ]]
*/
class IOutputDeviceTypeExtension
{
public:
    virtual ~IOutputDeviceTypeExtension() = default;

    /** The transport code (IOutputDeviceExtension's codes) of the output device of that name. */
    virtual std::uint32_t getOutputTransportType(const juce::String& outputDeviceName) = 0;

    /** The transport code of an output device as the output routing offers it: our types answer
        themselves; ALSA devices are classified by name, the sound server's default device standing for the
        computer's own output; any other type says unknown. Creates no device. */
    static std::uint32_t transportTypeOfOutput(juce::AudioIODeviceType* type,
                                               const juce::String& outputDeviceName);
};
} // namespace oc
