#pragma once

#include <oc_data/nodes/OVNodeData.h>
#include <oc_data/nodes/detail/JsonFields.h>

#include <atomic>

namespace oc::detail
{
/** What the two kinds of browse leaf share: a fixed node kind, a navigation kind and a value.
    Derived names the leaf class, which the factories create. */
template <class Derived, int fixedKind>
class BrowseNavigation : public OVNodeData
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Derived>;

    static constexpr int nodeKind = fixedKind;

    /** Navigation kind and value start at 0. */
    static Ptr New(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   const juce::String& accessibilityLabel)
    {
        return new Derived(name, icon, tooltip, accessibilityLabel);
    }

    /** Texts as any payload reads them, navigation kind from "nk" and value from "nv". */
    static Ptr New(const juce::var& json) { return new Derived(json); }

    void setNavigationKind(int newKind) { navigationKind = newKind; }
    int getNavigationKind() const { return navigationKind; }
    void setValue(int newValue) { value = newValue; }
    int getValue() const { return value; }

protected:
    BrowseNavigation(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                     const juce::String& accessibilityLabel)
        : OVNodeData(fixedKind, name, icon, tooltip, accessibilityLabel)
    {
    }

    explicit BrowseNavigation(const juce::var& json)
        : OVNodeData(fixedKind, json), navigationKind(jsonInt(json, "nk")), value(jsonInt(json, "nv"))
    {
    }

private:
    std::atomic<int> navigationKind{0};
    std::atomic<int> value{0};
};
} // namespace oc::detail
