#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** What a navigation entry stands for, seen read-only: its kind decides which panel opens it, which row
    shows it and what a click does; the texts are what the row shows. [[ any_thread ]] */
class IOVNodeData : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IOVNodeData>;

    ~IOVNodeData() override = default;

    virtual int getKind() const = 0;
    virtual juce::String getName() const = 0;
    virtual juce::String getIcon() const = 0;
    virtual juce::String getTooltip() const = 0;
    virtual juce::String getAccessibilityLabel() const = 0;
};
} // namespace oc
