#pragma once

#include <oc_core/mobile/DelegateBridge.h>

#include <functional>
#include <vector>

namespace orvane_test
{
/** A front end's delegate that answers every message or none and records every message it receives.
    The addresses among the arguments are valid only inside `onPerform`. */
class RecordingDelegate : public oc::IDelegate
{
public:
    bool respondsToSelector(const juce::String& selector) override
    {
        asked.add(selector);
        return answersAll;
    }
    void perform(const juce::String& selector, const std::vector<Argument>& arguments) override
    {
        performed.add(selector);
        lastArguments = arguments;
        if (onPerform)
            onPerform(selector, arguments);
    }

    bool answersAll = true;
    juce::StringArray asked, performed;
    std::vector<Argument> lastArguments;
    std::function<void(const juce::String&, const std::vector<Argument>&)> onPerform;
};
} // namespace orvane_test
