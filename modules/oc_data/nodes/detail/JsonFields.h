#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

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

/** A number of the given integer type. A server's number that does not fit (or is not a number at all,
    such as NaN) is clamped instead of being converted, which C++ leaves undefined for doubles. */
template <class Integer>
Integer jsonNumber(const juce::var& value)
{
    if (value.isDouble())
    {
        const double number = value;
        if (std::isnan(number))
            return 0;
        if (number <= static_cast<double>(std::numeric_limits<Integer>::min()))
            return std::numeric_limits<Integer>::min();
        if (number >= static_cast<double>(std::numeric_limits<Integer>::max()))
            return std::numeric_limits<Integer>::max();
        return static_cast<Integer>(number);
    }
    if (value.isInt64() && sizeof(Integer) < sizeof(juce::int64))
        return static_cast<Integer>(juce::jlimit<juce::int64>(std::numeric_limits<Integer>::min(),
                                                              std::numeric_limits<Integer>::max(),
                                                              static_cast<juce::int64>(value)));
    return static_cast<Integer>(static_cast<juce::int64>(value));
}

inline int jsonInt(const juce::var& json, const char* key)
{
    return jsonNumber<int>(jsonField(json, key));
}

inline juce::int64 jsonInt64(const juce::var& json, const char* key)
{
    return jsonNumber<juce::int64>(jsonField(json, key));
}

inline bool jsonBool(const juce::var& json, const char* key)
{
    return static_cast<bool>(jsonField(json, key));
}

/** The value of a key when the object has it, else the given default. */
inline bool jsonHas(const juce::var& json, const char* key)
{
    const auto& value = jsonField(json, key);
    return !(value.isVoid() || value.isUndefined());
}

inline int jsonIntOr(const juce::var& json, const char* key, int fallback)
{
    return jsonHas(json, key) ? jsonInt(json, key) : fallback;
}

inline juce::int64 jsonInt64Or(const juce::var& json, const char* key, juce::int64 fallback)
{
    return jsonHas(json, key) ? jsonInt64(json, key) : fallback;
}

inline bool jsonBoolOr(const juce::var& json, const char* key, bool fallback)
{
    return jsonHas(json, key) ? jsonBool(json, key) : fallback;
}
} // namespace oc::detail
