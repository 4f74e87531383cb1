/*
 * Builds navigation payloads and guards their display texts. The constructors fill the fields
 * before the object is shared, so they take no lock; afterwards every getter copies its text and
 * every setter replaces it while holding the one spin lock. The kind is const and is read without
 * that lock.
 */
#include <oc_data/nodes/OVNodeData.h>

#include <oc_data/nodes/detail/JsonFields.h>
#include <oc_data/nodes/detail/LockedValue.h>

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

// The caller supplies the kind; "t" is not read here. A missing key gives an empty text, so an
// incomplete object still yields a payload.
OVNodeData::OVNodeData(int kindToUse, const juce::var& json)
    : OVNodeData(kindToUse, detail::jsonText(json, "tx"), detail::jsonText(json, "l"),
                 detail::jsonText(json, "tt"), detail::jsonText(json, "al"))
{
}

OVNodeData::~OVNodeData() = default;

juce::String OVNodeData::getName() const
{
    // The copy is made before the lock is released. Two getter calls lock separately, so a rename
    // between them can pair an old name with a new icon.
    return detail::readLocked(texts, name);
}

juce::String OVNodeData::getIcon() const
{
    return detail::readLocked(texts, icon);
}

juce::String OVNodeData::getTooltip() const
{
    return detail::readLocked(texts, tooltip);
}

juce::String OVNodeData::getAccessibilityLabel() const
{
    return detail::readLocked(texts, accessibilityLabel);
}

void OVNodeData::setName(const juce::String& text)
{
    // The spin lock is not re-entrant: code that holds textLock() must not call these accessors,
    // or it spins forever.
    detail::writeLocked(texts, name, text);
}

void OVNodeData::setIcon(const juce::String& text)
{
    detail::writeLocked(texts, icon, text);
}

void OVNodeData::setTooltip(const juce::String& text)
{
    detail::writeLocked(texts, tooltip, text);
}

void OVNodeData::setAccessibilityLabel(const juce::String& text)
{
    detail::writeLocked(texts, accessibilityLabel, text);
}
} // namespace oc
