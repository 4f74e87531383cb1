#pragma once

#include <oc_data/nodes/OVNodeData.h>

namespace oc
{
/** A leaf of the option tree beside the station-list browser: its navigation kind and value say which query
   option (sort order or the user's own lists) choosing it selects. [[ any_thread ]] */
class OVBrowseStationListsNavigation : public OVNodeData
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVBrowseStationListsNavigation>;

    static constexpr int nodeKind = 15;

    static Ptr New(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   const juce::String& accessibilityLabel);
    /** Texts as any payload reads them, navigation kind from "nk" and value from "nv". */
    static Ptr New(const juce::var& json);

    ~OVBrowseStationListsNavigation() override;

    void setNavigationKind(int kind) { navigationKind = kind; }
    int getNavigationKind() const { return navigationKind; }
    void setValue(int newValue) { value = newValue; }
    int getValue() const { return value; }

private:
    OVBrowseStationListsNavigation(const juce::String& name, const juce::String& icon,
                                   const juce::String& tooltip, const juce::String& accessibilityLabel);
    explicit OVBrowseStationListsNavigation(const juce::var& json);

    std::atomic<int> navigationKind{0};
    std::atomic<int> value{0};
};
} // namespace oc
