/*
 * Creates the leaves that stand for one query option of the station directory, either from texts
 * or from a JSON object. Both factories hand the new object straight to a counted Ptr, which owns
 * it from then on. A leaf made from texts has navigation kind and value 0 until the setters are
 * called.
 */
#include <oc_data/sources/OVBrowseRadioStationsNavigation.h>

#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
OVBrowseRadioStationsNavigation::Ptr
OVBrowseRadioStationsNavigation::New(const juce::String& name, const juce::String& icon,
                                     const juce::String& tooltip, const juce::String& accessibilityLabel)
{
    return new OVBrowseRadioStationsNavigation(name, icon, tooltip, accessibilityLabel);
}

OVBrowseRadioStationsNavigation::Ptr OVBrowseRadioStationsNavigation::New(const juce::var& json)
{
    return new OVBrowseRadioStationsNavigation(json);
}

OVBrowseRadioStationsNavigation::OVBrowseRadioStationsNavigation(const juce::String& name,
                                                                 const juce::String& icon,
                                                                 const juce::String& tooltip,
                                                                 const juce::String& accessibilityLabel)
    : OVNodeData(nodeKind, name, icon, tooltip, accessibilityLabel)
{
}

// The base reads the texts from the same object. Kind and value are separate atomics, so a later
// change of both can be seen half done.
OVBrowseRadioStationsNavigation::OVBrowseRadioStationsNavigation(const juce::var& json)
    : OVNodeData(nodeKind, json),
      navigationKind(detail::jsonInt(json, "nk")),
      value(detail::jsonInt(json, "nv"))
{
}

OVBrowseRadioStationsNavigation::~OVBrowseRadioStationsNavigation() = default;
} // namespace oc
