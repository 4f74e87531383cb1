/*
 * Creates the station lists' query on top of the generic paged lookup and adds one choice, whether
 * the user's own lists are wanted. Construction goes through the base, which fills the parameters,
 * and then through this class's defaults. Later changes only store values; listeners hear of them
 * when paramsChanged is called, so a caller changes the query first and notifies afterwards.
 */
#include <oc_data/lookups/StationListsLookup.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
StationListsLookup::Ptr StationListsLookup::New(const juce::String& name, const juce::String& icon,
                                                const juce::String& tooltip,
                                                const juce::String& accessibilityLabel)
{
    return new StationListsLookup(name, icon, tooltip, accessibilityLabel);
}

StationListsLookup::Ptr StationListsLookup::New(const juce::var& json)
{
    return new StationListsLookup(json);
}

StationListsLookup::StationListsLookup(const juce::String& name, const juce::String& icon,
                                       const juce::String& tooltip, const juce::String& accessibilityLabel)
    : ServerNodeLookup(nodeKind, "/api/stationlists/get", name, icon, tooltip, accessibilityLabel)
{
    initDefaults();
}

StationListsLookup::StationListsLookup(const juce::var& json)
    : ServerNodeLookup(nodeKind, "/api/stationlists/get", json)
{
    // The base cannot run this for us: a constructor never reaches a subclass's defaults.
    initDefaults();
}

StationListsLookup::~StationListsLookup() = default;

// Hides the base function of the same name rather than overriding it, and leaves filter text, page
// and total as they are.
void StationListsLookup::initDefaults()
{
    setSortBy(3);
    setSortOrder(0);
    yourStationListsSelected = true;
    // Only empty texts are filled, so a caption from the caller or the JSON survives later runs.
    if (getName().isEmpty())
        setName(Resources::Translate("Station Lists"));
    if (getIcon().isEmpty())
        setIcon(StringUtils::getImageName("StationLists"));
    if (getTooltip().isEmpty())
        setTooltip(Resources::Translate("Station Lists Desc"));
}

void StationListsLookup::setYourStationListsIsSelected(bool selected)
{
    // Deselecting keeps the current sorting; selecting resets it.
    if (selected)
        initDefaults();
    yourStationListsSelected = selected;
}

void StationListsLookup::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener);
}

void StationListsLookup::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void StationListsLookup::paramsChanged()
{
    listeners.call([](Listener& l) { l.onStationListsLookupParamsChanged(); });
}
} // namespace oc
