#pragma once

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** A received body as text: UTF-16 when it starts with a byte-order mark, UTF-8 otherwise. */
inline juce::String decodeBodyText(const juce::MemoryBlock& body)
{
    if (body.isEmpty())
        return {};
    // JUCE looks at the byte after a body that is nothing but a UTF-8 byte-order mark, past the block.
    if (body.getSize() == 3 && juce::CharPointer_UTF8::isByteOrderMark(body.getData()))
        return {};
    return juce::String::createStringFromData(body.getData(), (int) body.getSize());
}
} // namespace oc::detail
