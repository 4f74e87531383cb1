#pragma once

#include <oc_data/nodes/OVNodeData.h>

namespace oc
{
/** A leaf of the option tree beside the station-directory browser: its navigation kind and value say which
   query option (sort order, minimum bitrate or genre) choosing it selects. [[ any_thread ]] */
class OVBrowseRadioStationsNavigation : public OVNodeData
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVBrowseRadioStationsNavigation>;

    static constexpr int nodeKind = 14;

    static Ptr New(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   const juce::String& accessibilityLabel);
    /** Texts as any payload reads them, navigation kind from "nk" and value from "nv". */
    static Ptr New(const juce::var& json);

    ~OVBrowseRadioStationsNavigation() override;

    void setNavigationKind(int kind) { navigationKind = kind; }
    int getNavigationKind() const { return navigationKind; }
    void setValue(int newValue) { value = newValue; }
    int getValue() const { return value; }

private:
    OVBrowseRadioStationsNavigation(const juce::String& name, const juce::String& icon,
                                    const juce::String& tooltip, const juce::String& accessibilityLabel);
    explicit OVBrowseRadioStationsNavigation(const juce::var& json);

    std::atomic<int> navigationKind{0};
    std::atomic<int> value{0};
};
} // namespace oc
