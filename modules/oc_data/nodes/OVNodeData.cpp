#include <oc_data/nodes/OVNodeData.h>

#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
OVNodeData::Ptr OVNodeData::New(int kind, const juce::String& name, const juce::String& icon,
                                const juce::String& tooltip, const juce::String& accessibilityLabel)
{
    return new OVNodeData(kind, name, icon, tooltip, accessibilityLabel);
}

OVNodeData::OVNodeData(int kindToUse, const juce::String& nameToUse, const juce::String& iconToUse,
                       const juce::String& tooltipToUse, const juce::String& labelToUse)
    : kind(kindToUse), name(nameToUse), icon(iconToUse), tooltip(tooltipToUse), accessibilityLabel(labelToUse)
{
}

OVNodeData::OVNodeData(int kindToUse, const juce::var& json)
    : OVNodeData(kindToUse, detail::jsonText(json, "tx"), detail::jsonText(json, "l"),
                 detail::jsonText(json, "tt"), detail::jsonText(json, "al"))
{
}

OVNodeData::~OVNodeData() = default;

juce::String OVNodeData::getName() const
{
    const juce::SpinLock::ScopedLockType sl(texts);
    return name;
}

juce::String OVNodeData::getIcon() const
{
    const juce::SpinLock::ScopedLockType sl(texts);
    return icon;
}

juce::String OVNodeData::getTooltip() const
{
    const juce::SpinLock::ScopedLockType sl(texts);
    return tooltip;
}

juce::String OVNodeData::getAccessibilityLabel() const
{
    const juce::SpinLock::ScopedLockType sl(texts);
    return accessibilityLabel;
}

void OVNodeData::setName(const juce::String& text)
{
    const juce::SpinLock::ScopedLockType sl(texts);
    name = text;
}

void OVNodeData::setIcon(const juce::String& text)
{
    const juce::SpinLock::ScopedLockType sl(texts);
    icon = text;
}

void OVNodeData::setTooltip(const juce::String& text)
{
    const juce::SpinLock::ScopedLockType sl(texts);
    tooltip = text;
}

void OVNodeData::setAccessibilityLabel(const juce::String& text)
{
    const juce::SpinLock::ScopedLockType sl(texts);
    accessibilityLabel = text;
}
} // namespace oc
