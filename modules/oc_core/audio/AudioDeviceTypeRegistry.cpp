/*
 * Holds a process-wide, ordered list of named factories behind one mutex, and an atomic flag for
 * the platform types that is read without it. Changes reach only later createTypes calls;
 * instances already made belong to the array they were added to.
 */
#include <oc_core/audio/AudioDeviceTypeRegistry.h>

#include <oc_core/audio/VirtualAudioIODevice.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace oc
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::vector<std::pair<juce::String, AudioDeviceTypeRegistry::Factory>> factories;
    std::atomic<bool> usePlatformTypes{true};

    Registry() { resetLocked(); }

    // The caller must hold the lock; the constructor needs none, since no other thread can reach
    // the object yet.
    void resetLocked()
    {
        factories.clear();
        factories.emplace_back(VirtualAudioIODeviceType::typeName,
                               [] { return std::make_unique<VirtualAudioIODeviceType>(); });
        usePlatformTypes = true;
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

void AudioDeviceTypeRegistry::set(const juce::String& typeName, Factory factory)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> g(r.lock);
    // Replacing in place keeps the entry's position, and with it the order in which createTypes
    // appends; a new name goes last.
    for (auto& entry : r.factories)
    {
        if (entry.first == typeName)
        {
            entry.second = std::move(factory);
            return;
        }
    }
    r.factories.emplace_back(typeName, std::move(factory));
}

void AudioDeviceTypeRegistry::remove(const juce::String& typeName)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> g(r.lock);
    std::erase_if(r.factories, [&](const auto& entry) { return entry.first == typeName; });
}

void AudioDeviceTypeRegistry::reset()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> g(r.lock);
    r.resetLocked();
}

void AudioDeviceTypeRegistry::setUsePlatformTypes(bool use)
{
    registry().usePlatformTypes = use;
}

bool AudioDeviceTypeRegistry::getUsePlatformTypes()
{
    return registry().usePlatformTypes;
}

void AudioDeviceTypeRegistry::createTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> g(r.lock);
    // Factories run with the mutex held, and std::mutex is not recursive, so a factory must not
    // call set, remove, reset or createTypes. One that returns null adds nothing.
    for (auto& entry : r.factories)
        if (auto type = entry.second())
            types.add(type.release());
}
} // namespace oc
