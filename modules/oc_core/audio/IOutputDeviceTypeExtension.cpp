/*
 * Resolves an output's transport code from its device type and name, in a chain where the first
 * matching test answers and a null type counts as unknown.
 */
#include <oc_core/audio/IOutputDeviceTypeExtension.h>

#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/native/AlsaOutputDeviceExtension.h>

namespace oc
{
std::uint32_t IOutputDeviceTypeExtension::transportTypeOfOutput(juce::AudioIODeviceType* type,
                                                                const juce::String& outputDeviceName)
{
    if (type == nullptr)
        return IOutputDeviceExtension::transportUnknown;
    if (auto* own = dynamic_cast<IOutputDeviceTypeExtension*>(type))
        return own->getOutputTransportType(outputDeviceName);
    // Reached only by types without the interface; the type name must match exactly.
    if (type->getTypeName() == "ALSA")
        return AlsaOutputDeviceExtension::classifyRouteByName(outputDeviceName);
    return IOutputDeviceExtension::transportUnknown;
}
} // namespace oc
