/*
 * Gives transport codes their display names and chooses who answers the extension questions for a
 * device: the device itself, a new ALSA adapter, or one neutral object shared by all other calls.
 */
#include <oc_core/audio/IOutputDeviceExtension.h>

#include <oc_core/audio/native/AlsaOutputDeviceExtension.h>

namespace oc
{
juce::String IOutputDeviceExtension::nameOfTransportType(std::uint32_t code)
{
    switch (code)
    {
        case transportUnknown:
            return "Unknown";
        case transportFirewire:
            return "Firewire";
        case transportAirplay:
            return "Airplay";
        case transportBuiltin:
            return "Builtin";
        case transportBluetooth:
            return "Bluetooth";
        case transportUSB:
            return "USB";
        default:
            return "To be defined";
    }
}

std::shared_ptr<IOutputDeviceExtension> IOutputDeviceExtension::forDevice(juce::AudioIODevice* device)
{
    static const auto neutral = std::make_shared<IOutputDeviceExtension>();
    if (device == nullptr)
        return neutral;
    // The aliasing shared_ptr counts references on neutral but points at the device, so dropping
    // the last copy never deletes the device.
    if (auto* own = dynamic_cast<IOutputDeviceExtension*>(device))
        return std::shared_ptr<IOutputDeviceExtension>(neutral, own); // borrowed: the device owns itself
    if (device->getTypeName() == "ALSA")
        return std::make_shared<AlsaOutputDeviceExtension>(*device);
    return neutral;
}
} // namespace oc
