/*
 * Derives the transport code of an ALSA output device from words in its name and passes gain calls
 * on to the mixer volume. Two static classifiers work on the name alone: one describes the device
 * itself, the other decides how output routing lists it and falls back on the first. The wrapped
 * device is held by reference, so it must outlive this object.
 */
#include <oc_core/audio/native/AlsaOutputDeviceExtension.h>

namespace oc
{
AlsaOutputDeviceExtension::AlsaOutputDeviceExtension(juce::AudioIODevice& d, juce::String mixerControl)
    : device(d), volume(std::move(mixerControl))
{
}

std::uint32_t AlsaOutputDeviceExtension::classifyByName(const juce::String& deviceName)
{
    const auto name = deviceName.toLowerCase();
    // The first match wins, so connection words are tested before general ones: "USB Audio Analog"
    // is USB although it also contains "analog".
    if (name.contains("usb"))
        return transportUSB;
    if (name.contains("bluez") || name.contains("bluetooth"))
        return transportBluetooth;
    if (name.contains("firewire") || name.contains("1394"))
        return transportFirewire;
    if (name.contains("hda intel") || name.contains("analog") || name.contains("built-in")
        || name.contains("internal") || name.contains("speaker"))
        return transportBuiltin;
    return transportUnknown; // "default", "pulse", "pipewire": a route chosen by the sound server
}

std::uint32_t AlsaOutputDeviceExtension::classifyRouteByName(const juce::String& deviceName)
{
    const auto name = deviceName.toLowerCase();
    if (name.startsWith("default") || name.contains("sound server") || name.contains("pulse")
        || name.contains("pipewire"))
        return transportBuiltin;
    const auto code = classifyByName(deviceName);
    // A built-in card becomes unknown here: "HDA Intel PCH" is built-in for classifyByName but
    // unknown as a route, while "default" is the reverse.
    return code == transportBuiltin ? transportUnknown : code;
}

std::uint32_t AlsaOutputDeviceExtension::getTransportType()
{
    // The name is known whether or not the device is open, so a listing of closed devices is classified too.
    return classifyByName(device.getName());
}

juce::String AlsaOutputDeviceExtension::getTransportTypeName()
{
    return nameOfTransportType(getTransportType());
}

float AlsaOutputDeviceExtension::getGain()
{
    return juce::jmax(0.0f, volume.getVolume());
}

bool AlsaOutputDeviceExtension::setGain(float gain)
{
    return volume.setVolume(gain);
}
} // namespace oc
