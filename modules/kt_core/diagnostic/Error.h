#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <exception>

namespace kt
{

/** The concurrency library's error: a value (code, reason and source position) and the exception it throws.

    Reading the code marks the error as checked, so code paths that drop an error unseen stand out in a
    debugger.
*/
class Error : public std::exception
{
public:
    enum Code : std::int32_t
    {
        success = 0,
        general = 1,
        canceled = 2,
        exception = 3,
        unexpected = 4,
        platform = 5,
        noMemory = 6,
        noMoreData = 7,
        invalidData = 8,
        bufferSpace = 9,
        badParameter = 10,
        assertFailed = 11,
        fileInUse = 12,
        fileExists = 13,
        fileNoPerm = 14,
        fileIOError = 15,
        fileNoSpace = 16,
        fileNotFound = 17,
        fileNameInvalid = 18
    };

    /** [[ any_thread ]] */
    Error();
    Error(const Error& other);
    Error& operator=(const Error& other);
    ~Error() noexcept override;

    /** Records a failure; returns the error itself so the caller can throw it. */
    Error& fail(const char* sourceFile, int line, const juce::String& reason, Code code = general);
    Error& fail(const char* sourceFile, int line, Code code = general);

    Code code() const;
    bool failed() const;
    bool asBoolean() const;
    bool willBeReported() const;

    const juce::String& getReasonText() const { return reasonText; }
    const juce::String& getSourceFilename() const { return sourceFileName; }
    int getLineNumber() const { return lineNumber; }

    void reset();

    const char* what() const noexcept override;

    static juce::String getReasonTextForCode(Code code);

    /** Fails an error at the given position, stops in a debugger if one is attached, then throws it. */
    [[noreturn]] static void raise(const char* sourceFile, int line, const juce::String& reason,
                                   Code code = general);

private:
    Code errorCode = success;
    juce::String reasonText;
    juce::String sourceFileName;
    int lineNumber = 0;
    mutable bool needsChecking = true;
    mutable juce::String whatBuffer;
    mutable const char* whatText = nullptr;
};

} // namespace kt
