#pragma once

#include <oc_basics/strings/StringUtils.h>

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** A received body as text, read as StringUtils::textFromBytes reads bytes from outside. */
inline juce::String decodeBodyText(const juce::MemoryBlock& body)
{
    return StringUtils::textFromBytes(body.getData(), body.getSize());
}
} // namespace oc::detail
