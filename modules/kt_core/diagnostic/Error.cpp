/*
 * Holds a failure as a value and throws it as an exception. raise fills a local error through
 * fail, then throws a copy; what builds its message on first use and keeps it until fail, reset or
 * an assignment discards it. Reading the code clears a mutable flag, even on a const error, and
 * copying hands the duty of checking to the copy.
 */
#include <kt_core/diagnostic/Debug.h>
#include <kt_core/diagnostic/Error.h>

namespace kt
{

Error::Error() = default;

// The cached message is left out because whatText points into the other object's buffer; the copy
// builds its own on demand and starts unchecked.
Error::Error(const Error& other)
    : std::exception(other),
      errorCode(other.errorCode),
      reasonText(other.reasonText),
      sourceFileName(other.sourceFileName),
      lineNumber(other.lineNumber)
{
    other.needsChecking = false;
}

Error& Error::operator=(const Error& other)
{
    // Without this test, self-assignment would leave the error marked as checked, since the
    // source's flag is cleared last.
    if (this != &other)
    {
        errorCode = other.errorCode;
        reasonText = other.reasonText;
        sourceFileName = other.sourceFileName;
        lineNumber = other.lineNumber;
        needsChecking = true;
        other.needsChecking = false;
        whatBuffer = {};
        whatText = nullptr;
    }
    return *this;
}

Error::~Error() noexcept = default;

Error& Error::fail(const char* sourceFile, int line, const juce::String& reason, Code code)
{
    errorCode = code;
    reasonText = reason;
    sourceFileName = Debug::getFileNameFromPath(sourceFile);
    lineNumber = line;
    needsChecking = true;
    // A message built for an earlier failure must go, or what would keep returning it.
    whatBuffer = {};
    whatText = nullptr;
    return *this;
}

Error& Error::fail(const char* sourceFile, int line, Code code)
{
    return fail(sourceFile, line, getReasonTextForCode(code), code);
}

Error::Code Error::code() const
{
    needsChecking = false;
    return errorCode;
}

bool Error::failed() const
{
    // Goes through code(), so asking also marks the error as checked.
    return code() != success;
}

bool Error::asBoolean() const
{
    return code() != success;
}

bool Error::willBeReported() const
{
    needsChecking = false;
    return errorCode != success;
}

void Error::reset()
{
    errorCode = success;
    reasonText = {};
    sourceFileName = {};
    lineNumber = 0;
    needsChecking = true;
    whatBuffer = {};
    whatText = nullptr;
}

const char* Error::what() const noexcept
{
    if (whatText == nullptr)
    {
        whatBuffer = reasonText + " " + juce::translate("at file") + " '" + sourceFileName + "' " +
                     juce::translate("line") + " " + juce::String(lineNumber) + " " +
                     juce::translate("with code") + " = " + juce::String((int) errorCode);
        whatText = whatBuffer.toRawUTF8();
    }
    return whatText;
}

juce::String Error::getReasonTextForCode(Code code)
{
    // Indexed by the numeric code, so the order must follow the enum: 16 picks the text about no
    // space left.
    static const char* const texts[] = {"the operation was successful",
                                        "a general error occurred",
                                        "the operation was canceled",
                                        "an exception was thrown",
                                        "an unexpected result was encountered",
                                        "a system exception was signaled",
                                        "there was not enough memory",
                                        "the end of data was reached",
                                        "the data is corrupt or invalid",
                                        "the buffer is too small",
                                        "one or more parameters were invalid",
                                        "an assertion failed",
                                        "the file is in use",
                                        "the file exists",
                                        "permission was denied",
                                        "an I/O or device error occurred",
                                        "there is no space left on the device",
                                        "the file was not found",
                                        "the file name was illegal or malformed"};
    const auto index = (std::int32_t) code;
    // Codes outside 0 to 18, negative ones included, get the fallback text.
    if (index >= 0 && index < (std::int32_t) std::size(texts))
        return juce::translate(texts[index]);
    return juce::translate("an unknown error code was received");
}

void Error::raise(const char* sourceFile, int line, const juce::String& reason, Code code)
{
    Error error;
    error.fail(sourceFile, line, reason, code);
    // Breaks before the throw, while the raising call stack is still intact.
    Debug::breakPoint();
    throw Error(error);
}

} // namespace kt
