#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The outcome of a web API call: whether the server accepted it, and its message or a local error.
    A default result is not successful and has no message. */
class WebAPIResult
{
public:
    WebAPIResult() = default;
    explicit WebAPIResult(bool success) : success(success) {}
    WebAPIResult(bool success, const juce::String& message) : success(success), message(message) {}

    bool Success() const { return success; }
    const juce::String& Message() const { return message; }
    void Success(bool value) { success = value; }
    void Message(const juce::String& value) { message = value; }

private:
    bool success = false;
    juce::String message;
};
} // namespace oc
