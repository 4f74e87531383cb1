#pragma once

#include <oc_data/lookups/ServerNodeLookup.h>

#include <atomic>

namespace oc
{
/** The station lists' query ("/api/stationlists/get"): all published lists or the user's own, paged.
    [[ message_thread ]] for changes and listeners, [[ any_thread ]] for reading the parameters. */
class StationListsLookup : public ServerNodeLookup
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<StationListsLookup>;

    static constexpr int nodeKind = 12;

    /** Told when a browse panel changed the query, so that the list reloads. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onStationListsLookupParamsChanged() = 0;
    };

    /** Empty texts get the station lists' caption, icon and description. */
    static Ptr New(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   const juce::String& accessibilityLabel);
    static Ptr New(const juce::var& json);

    ~StationListsLookup() override;

    /** Sort by 3, sort order 0, the user's own lists selected; empty texts get the defaults. */
    void initDefaults();

    bool getYourStationListsIsSelected() const { return yourStationListsSelected; }
    /** Selecting the user's own lists first restores this lookup's defaults. */
    void setYourStationListsIsSelected(bool selected);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    /** Calls every listener at once on the caller's thread. */
    void paramsChanged();

private:
    StationListsLookup(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                       const juce::String& accessibilityLabel);
    explicit StationListsLookup(const juce::var& json);

    std::atomic<bool> yourStationListsSelected{true};
    juce::ListenerList<Listener> listeners;
};
} // namespace oc
