#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

namespace oc
{
/** The exception that the program's infrastructure throws, carrying a printf-style message.

    Callers pass their own source file and line; they are accepted for the call shape only and are not kept.
    Formatting is cut at 2047 bytes (8191 wide characters) so an oversized argument never overruns.
*/
class OrvaException : public std::runtime_error
{
public:
    /** [[ any_thread ]] */
    OrvaException(const char* sourceFile, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    /** [[ any_thread ]] The same with a wide format and wide arguments. */
    OrvaException(const char* sourceFile, int line, const wchar_t* format, ...);

    ~OrvaException() override = default;

    const char* what() const noexcept override;

    const juce::String& ErrorMessage() const noexcept { return errorMessage; }

private:
    void setMessage(const juce::String& text);

    juce::String errorMessage;
    std::string utf8Message;
};
} // namespace oc
