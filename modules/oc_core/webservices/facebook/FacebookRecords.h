#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
namespace detail
{
inline juce::String graphText(const juce::var& json, const char* key)
{
    const auto& value = json[key];
    return value.isVoid() ? juce::String() : value.toString();
}
} // namespace detail

/** Whether a Graph answer succeeded, and its error's type and message when it did not. */
struct FacebookResult
{
    bool success = false;
    juce::String type, message;

    /** Successful when the answer has no "error" member. */
    static FacebookResult FromJson(const juce::var& json)
    {
        FacebookResult result;
        const auto& error = json["error"];
        result.success = error.isVoid();
        if (!result.success)
        {
            result.message = detail::graphText(error, "message");
            result.type = detail::graphText(error, "type");
        }
        return result;
    }
};

/** A page found by the Graph search. */
struct FacebookPage
{
    juce::String id, name, category;
    int likes = 0;
    juce::String link;

    static FacebookPage FromJson(const juce::var& json)
    {
        return {detail::graphText(json, "id"), detail::graphText(json, "name"),
                detail::graphText(json, "category"), (int) json["likes"], detail::graphText(json, "link")};
    }
};

/** The page with more likes first. */
struct FacebookPageByLikes
{
    bool operator()(const FacebookPage& a, const FacebookPage& b) const { return a.likes > b.likes; }
};

/** One photo of an album. */
struct FacebookPhoto
{
    juce::String id, name, source;
    int width = 0, height = 0;

    static FacebookPhoto FromJson(const juce::var& json)
    {
        return {detail::graphText(json, "id"), detail::graphText(json, "name"),
                detail::graphText(json, "source"), (int) json["width"], (int) json["height"]};
    }
};
} // namespace oc
