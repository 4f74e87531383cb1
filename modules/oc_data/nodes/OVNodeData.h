#pragma once

#include <kt_core/containers/LeakChecked.h>
#include <oc_data/nodes/IOVNodeData.h>

namespace oc
{
/** The payload of a navigation node: a kind and four display texts.

    Subclasses (track sources, server lookups, browse leaves) add fields and non-virtual operations only.
    The texts are read by list views on their own threads while the library thread may rename an entry,
    so each text is swapped under a small lock and readers always get a whole value. [[ any_thread ]] */
class OVNodeData : public IOVNodeData, public kt::LeakChecked<OVNodeData>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVNodeData>;

    /** A plain payload. */
    static Ptr New(int kind, const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   const juce::String& accessibilityLabel);

    /** The payload an object of a web-API answer describes. Plain kinds take their name translated from
        "tx", the icon from "ic" and the tooltip from "al"; the classed kinds build their own payloads.
        Throws oc::OrvaException for a kind that cannot come from the server. */
    static Ptr New(const juce::var& json);

    OVNodeData(int kind, const juce::String& name, const juce::String& icon, const juce::String& tooltip,
               const juce::String& accessibilityLabel);

    /** Texts as subclasses read them: name "tx", icon "l", tooltip "tt", accessibility label "al", each
        untranslated. */
    OVNodeData(int kind, const juce::var& json);

    ~OVNodeData() override;

    int getKind() const override { return kind; }
    juce::String getName() const override;
    juce::String getIcon() const override;
    juce::String getTooltip() const override;
    juce::String getAccessibilityLabel() const override;

    void setName(const juce::String& text);
    void setIcon(const juce::String& text);
    void setTooltip(const juce::String& text);
    void setAccessibilityLabel(const juce::String& text);

protected:
    /** Guards the texts of this payload and of subclasses that share it for their own texts. */
    juce::SpinLock& textLock() const { return texts; }

private:
    const int kind;
    juce::String name, icon, tooltip, accessibilityLabel;
    mutable juce::SpinLock texts;

    JUCE_DECLARE_NON_COPYABLE(OVNodeData)
};
} // namespace oc
