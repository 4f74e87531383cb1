#pragma once

#include <juce_core/juce_core.h>

namespace oc::detail
{
/** Typed reads of web-API objects: a missing key (or a non-object) reads as 0, false or the empty text. */
inline const juce::var& jsonField(const juce::var& json, const char* key)
{
    if (auto* object = json.getDynamicObject())
        if (auto* value = object->getProperties().getVarPointer(key))
            return *value;
    static const juce::var none;
    return none;
}

inline juce::String jsonText(const juce::var& json, const char* key)
{
    const auto& value = jsonField(json, key);
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}

inline int jsonInt(const juce::var& json, const char* key)
{
    return static_cast<int>(jsonField(json, key));
}

inline juce::int64 jsonInt64(const juce::var& json, const char* key)
{
    return static_cast<juce::int64>(jsonField(json, key));
}

inline bool jsonBool(const juce::var& json, const char* key)
{
    return static_cast<bool>(jsonField(json, key));
}

/** The value of a key when the object has it, else the given default. */
inline int jsonIntOr(const juce::var& json, const char* key, int fallback)
{
    const auto& value = jsonField(json, key);
    return value.isVoid() || value.isUndefined() ? fallback : static_cast<int>(value);
}

inline bool jsonBoolOr(const juce::var& json, const char* key, bool fallback)
{
    const auto& value = jsonField(json, key);
    return value.isVoid() || value.isUndefined() ? fallback : static_cast<bool>(value);
}
} // namespace oc::detail
