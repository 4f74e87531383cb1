#pragma once

#include <oc_basics/strings/StringUtils.h>

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** A received body as text: UTF-16 when it starts with a UTF-16 byte-order mark; else, after a UTF-8
    byte-order mark if there is one, UTF-8 when the bytes are well-formed UTF-8 and Windows-1252 when not. */
inline juce::String decodeBodyText(const juce::MemoryBlock& body)
{
    const auto* bytes = static_cast<const char*>(body.getData());
    const auto size = body.getSize();
    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(bytes) ||
                      juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(bytes)))
        return juce::String::createStringFromData(bytes, (int) size);
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark(bytes))
        return StringUtils::fromUTF8OrWindows1252(bytes + 3, size - 3);
    return StringUtils::fromUTF8OrWindows1252(bytes, size);
}
} // namespace oc::detail
