// Navigation nodes built from the objects of a directory answer.
#include <oc_data/nodes/OVNode.h>

#include <oc_basics/formats/GuardedJson.h>

#include <FuzzSupport.h>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parsed = oc::GuardedJson::parse(fuzz::text(data, size));
    if (!parsed.ok())
        return 0;
    const auto& json = parsed.value;
    auto build = [](const juce::var& object)
    {
        try
        {
            auto node = oc::OVNode::New(object);
            auto payload = node->getData();
            (void) payload->getName();
            (void) payload->getIcon();
            (void) payload->getTooltip();
            (void) payload->getAccessibilityLabel();
        }
        catch (const std::exception&)
        {
            // Unknown kinds are refused with an exception by design.
        }
    };
    build(json);
    if (auto* entries = json.getProperty("entries", {}).getArray())
        for (const auto& entry : *entries)
            build(entry);
    return 0;
}
