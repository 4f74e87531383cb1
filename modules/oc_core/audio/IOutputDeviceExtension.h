#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstdint>
#include <memory>

namespace oc
{
/** A four-character code as the codes are spelled: fourCC("usb "). */
constexpr std::uint32_t fourCC(const char (&c)[5])
{
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16)
           | (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

/** What the output routing panel and the mixer's device listing ask of an output device beyond JUCE's own
    interface: the kind of connection, the device's data sources (speakers, headphones ...) and its own
    volume.

    Our device types implement it next to juce::AudioIODevice and are found with dynamic_cast; JUCE's
    devices are reached through adapters (forDevice). Every operation has a neutral answer here, which is
    what a device that offers none of these facts reports. [[ message_thread ]]
*/
class IOutputDeviceExtension
{
public:
    static constexpr std::uint32_t transportUnknown = 0;
    static constexpr std::uint32_t transportFirewire = fourCC("1394");
    static constexpr std::uint32_t transportAirplay = fourCC("airp");
    static constexpr std::uint32_t transportBuiltin = fourCC("bltn");
    static constexpr std::uint32_t transportBluetooth = fourCC("blue");
    static constexpr std::uint32_t transportUSB = fourCC("usb ");

    virtual ~IOutputDeviceExtension() = default;

    /** The transport code; 0 when unknown or the device is closed. */
    virtual std::uint32_t getTransportType() { return transportUnknown; }
    /** Appends the ids of the device's data sources of one direction, then one name per id in ids. */
    virtual void getDataSourceIDs(bool input, juce::Array<unsigned int>& ids, juce::StringArray& names) {}
    /** Selects these output data sources; an empty array selects nothing. */
    virtual void selectDataSourcesForOutput(const juce::Array<unsigned int>& ids) {}
    virtual bool isDataSourceActive(unsigned int id) { return false; }
    /** The transport code's name; the neutral device has none. */
    virtual juce::String getTransportTypeName() { return {}; }
    /** The device's own output volume, 0 to 1; 0 when it has none. */
    virtual float getGain() { return 0.0f; }
    /** Sets the device's own output volume; true when it took the value as one master volume. */
    virtual bool setGain(float gain) { return true; }

    /** The name of a transport code: "Unknown", "Firewire", "Airplay", "Builtin", "Bluetooth", "USB", and
        "To be defined" for any other code. */
    static juce::String nameOfTransportType(std::uint32_t code);

    /** The extension of a device: the device itself when it implements the interface, an adapter for
        JUCE's ALSA devices, else the neutral answers. Null devices get the neutral answers too. The result
        refers to the device and must not outlive it. */
    static std::shared_ptr<IOutputDeviceExtension> forDevice(juce::AudioIODevice* device);
};
} // namespace oc
