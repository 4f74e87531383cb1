#pragma once

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** A received body as text: UTF-16 when it starts with a byte-order mark, UTF-8 otherwise. */
inline juce::String decodeBodyText(const juce::MemoryBlock& body)
{
    if (body.isEmpty())
        return {};
    return juce::String::createStringFromData(body.getData(), (int) body.getSize());
}
} // namespace oc::detail
