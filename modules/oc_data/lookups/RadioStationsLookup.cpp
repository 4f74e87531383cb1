/*
 * Builds the station directory's query node and tells listeners when its parameters have changed.
 * Both factories lead to constructors that fix the path and then run initDefaults. The bitrate and
 * genre setters only store their value, so whoever changes the query calls paramsChanged
 * afterwards, once for several changes.
 */
#include <oc_data/lookups/RadioStationsLookup.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
RadioStationsLookup::Ptr RadioStationsLookup::New(const juce::String& name, const juce::String& icon,
                                                  const juce::String& tooltip,
                                                  const juce::String& accessibilityLabel)
{
    return new RadioStationsLookup(name, icon, tooltip, accessibilityLabel);
}

RadioStationsLookup::Ptr RadioStationsLookup::New(const juce::var& json)
{
    return new RadioStationsLookup(json);
}

RadioStationsLookup::RadioStationsLookup(const juce::String& name, const juce::String& icon,
                                         const juce::String& tooltip, const juce::String& accessibilityLabel)
    : ServerNodeLookup(nodeKind, "/api/stations/get", name, icon, tooltip, accessibilityLabel)
{
    initDefaults();
}

RadioStationsLookup::RadioStationsLookup(const juce::var& json)
    : ServerNodeLookup(nodeKind, "/api/stations/get", json)
{
    // The base cannot run this for us: a constructor never reaches a subclass's defaults.
    initDefaults();
}

RadioStationsLookup::~RadioStationsLookup() = default;

void RadioStationsLookup::initDefaults()
{
    // These four are reset on every call, while the texts below are filled only when empty; a
    // second call therefore clears the query but keeps a caption already set.
    setSortBy(0);
    setSortOrder(1);
    setMinimumBitrate(0);
    setGenreID(0);
    if (getName().isEmpty())
        setName(Resources::Translate("Radio Stations"));
    if (getIcon().isEmpty())
        setIcon(StringUtils::getImageName("RadioStations"));
    if (getTooltip().isEmpty())
        setTooltip(Resources::Translate("Radio Stations Desc"));
}

void RadioStationsLookup::addListener(Listener* listener)
{
    // JUCE's list ignores a listener it already holds, so adding one twice still gives one call
    // per change.
    if (listener != nullptr)
        listeners.add(listener);
}

void RadioStationsLookup::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void RadioStationsLookup::paramsChanged()
{
    listeners.call([](Listener& l) { l.onRadioStationsLookupParamsChanged(); });
}
} // namespace oc
