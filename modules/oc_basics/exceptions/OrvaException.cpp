/*
 * Turns printf-style arguments into the message of an exception. Each constructor formats into a
 * fixed stack buffer and passes the result to setMessage, which keeps it both as a juce::String
 * and as the UTF-8 bytes that what() returns.
 */
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/strings/detail/Utf8Cut.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace oc
{
namespace
{
constexpr size_t narrowBufferSize = 2048;
constexpr size_t wideBufferSize = 8192;
} // namespace

OrvaException::OrvaException(const char*, int, const char* format, ...) : std::runtime_error(std::string())
{
    char buffer[narrowBufferSize];
    buffer[0] = 0;
    va_list args;
    va_start(args, format);
    // Only a formatting error gives a negative result and empties the message; a text that is too
    // long returns its full length and stays as a terminated prefix.
    if (vsnprintf(buffer, sizeof(buffer), format, args) < 0)
        buffer[0] = 0;
    va_end(args);
    setMessage(juce::String::fromUTF8(buffer, (int) detail::utf8CompleteLength(buffer, strlen(buffer))));
}

OrvaException::OrvaException(const char*, int, const wchar_t* format, ...) : std::runtime_error(std::string())
{
    wchar_t buffer[wideBufferSize];
    buffer[0] = 0;
    va_list args;
    va_start(args, format);
    // vswprintf reports truncation as failure, but still leaves a terminated prefix in the buffer.
    vswprintf(buffer, wideBufferSize, format, args);
    va_end(args);
    buffer[wideBufferSize - 1] = 0;
    setMessage(juce::String(buffer));
}

void OrvaException::setMessage(const juce::String& text)
{
    errorMessage += text;
    // what() hands out a bare pointer, so the UTF-8 form must live as long as the exception does.
    utf8Message = errorMessage.toStdString();
}

const char* OrvaException::what() const noexcept
{
    return utf8Message.c_str();
}
} // namespace oc
