/*
 * Builds a paged web-API query with its defaults and, when it comes from JSON, lays the server's
 * total and parameters over them.
 */
#include <oc_data/lookups/ServerNodeLookup.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
ServerNodeLookup::ServerNodeLookup(int kind, const juce::String& path, const juce::String& name,
                                   const juce::String& icon, const juce::String& tooltip,
                                   const juce::String& accessibilityLabel)
    : OVNodeData(kind, name, icon, tooltip, accessibilityLabel), url(path)
{
    initDefaults();
}

ServerNodeLookup::ServerNodeLookup(int kind, const juce::String& path, const juce::var& json)
    : OVNodeData(kind, json), url(path)
{
    // Runs before the JSON values are read: run later, it would reset the total to 0 and overwrite
    // what "p" supplied, for example turning an "si" of 11 back into 1.
    initDefaults();
    total = detail::jsonInt(json, "to");
    params.setAll(detail::jsonField(json, "p"));
}

ServerNodeLookup::~ServerNodeLookup() = default;

void ServerNodeLookup::initDefaults()
{
    total = 0;
    setFilterText({});
    setActiveOnly(true);
    setSortBy(3);
    setSortOrder(0);
    setStartIndex(0);
    setMaxResults(Options::RadioListsLength());
}
} // namespace oc
