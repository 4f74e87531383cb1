/*
 * Creates the leaves that stand for one query option of the station lists, built like those of the
 * station directory but under node kind 15 instead of 14. The different node kind is what tells
 * the two apart, since both carry the same two numbers, navigation kind and value.
 */
#include <oc_data/sources/OVBrowseStationListsNavigation.h>

#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
OVBrowseStationListsNavigation::Ptr
OVBrowseStationListsNavigation::New(const juce::String& name, const juce::String& icon,
                                    const juce::String& tooltip, const juce::String& accessibilityLabel)
{
    return new OVBrowseStationListsNavigation(name, icon, tooltip, accessibilityLabel);
}

OVBrowseStationListsNavigation::Ptr OVBrowseStationListsNavigation::New(const juce::var& json)
{
    return new OVBrowseStationListsNavigation(json);
}

OVBrowseStationListsNavigation::OVBrowseStationListsNavigation(const juce::String& name,
                                                               const juce::String& icon,
                                                               const juce::String& tooltip,
                                                               const juce::String& accessibilityLabel)
    : OVNodeData(nodeKind, name, icon, tooltip, accessibilityLabel)
{
}

// Takes both numbers from the JSON at once, so a leaf built this way needs no setter calls before
// it is used.
OVBrowseStationListsNavigation::OVBrowseStationListsNavigation(const juce::var& json)
    : OVNodeData(nodeKind, json),
      navigationKind(detail::jsonInt(json, "nk")),
      value(detail::jsonInt(json, "nv"))
{
}

OVBrowseStationListsNavigation::~OVBrowseStationListsNavigation() = default;
} // namespace oc
