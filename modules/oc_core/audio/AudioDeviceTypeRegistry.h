#pragma once

#include <oc_core/audio/VirtualAudioIODevice.h>

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace oc
{
/** The device types our own code adds to JUCE's platform types: the mixer's device manager asks it for
    them whenever it builds its list of types. By default it holds the "Virtual" type, paced to real time,
    which is also the fallback when the system has no sound card. Tests replace that entry with a Virtual type
    set up their way, or leave the platform types out. [[ any_thread ]]
*/
class AudioDeviceTypeRegistry
{
public:
    using Factory = std::function<std::unique_ptr<juce::AudioIODeviceType>()>;

    /** Adds a type, or replaces the one of the same name. */
    static void set(const juce::String& typeName, Factory factory);
    static void remove(const juce::String& typeName);
    /** Back to the built-in list, platform types included. */
    static void reset();

    /** Whether device managers also get JUCE's platform types (ALSA). */
    static void setUsePlatformTypes(bool use);
    static bool getUsePlatformTypes();

    /** Appends one new instance of every registered type. */
    static void createTypes(juce::OwnedArray<juce::AudioIODeviceType>& types);

    /** Puts a Virtual type with this setup in place for the life of the object, and the platform types
        out, then restores the built-in list; tests use it around a mixer. */
    class ScopedVirtualOnly;
};

class AudioDeviceTypeRegistry::ScopedVirtualOnly
{
public:
    explicit ScopedVirtualOnly(VirtualAudioIODevice::Setup setup)
    {
        set(VirtualAudioIODeviceType::typeName,
            [setup] { return std::make_unique<VirtualAudioIODeviceType>(setup); });
        setUsePlatformTypes(false);
    }
    ~ScopedVirtualOnly() { reset(); }
    ScopedVirtualOnly(const ScopedVirtualOnly&) = delete;
    ScopedVirtualOnly& operator=(const ScopedVirtualOnly&) = delete;
};
} // namespace oc
