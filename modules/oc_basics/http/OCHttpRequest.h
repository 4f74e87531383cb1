#pragma once

#include <oc_basics/http/OCHttp.h>

namespace oc
{
/** A transfer whose answer is collected as text.

    `Success` means the transfer completed without a transport error and within the size limit; the
    HTTP status is not examined, so callers that care check `ResponseCode`.
*/
class OCHttpRequest : public OCHttp
{
public:
    /** maxSize 0 accepts an answer of any size; otherwise a body of exactly maxSize bytes still passes. */
    explicit OCHttpRequest(int maxSize = 0);
    OCHttpRequest(kt::ThreadWithCallQueue* owner, int maxSize = 0);

    bool Success() const { return success; }
    /** The body as text (StringUtils::textFromBytes), once the transfer ended. */
    const juce::String& Response() const { return response; }
    bool Overflow() const { return overflow; }

protected:
    void StartingImpl() override;
    size_t ReadImpl(void* buffer, size_t size, size_t count) override;
    size_t WriteImpl(void* data, size_t size, size_t count) override;
    int ProgressImpl(double, double, double, double) override { return 0; }
    void FinishedImpl() override;

private:
    int maximumSize = 0;
    int received = 0;
    bool overflow = false;
    bool success = false;
    // Decoded once at the end so that a character split across two chunks stays whole.
    juce::MemoryBlock body;
    juce::String response;
};
} // namespace oc
