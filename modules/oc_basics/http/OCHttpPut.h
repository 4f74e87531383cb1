#pragma once

#include <oc_basics/http/OCHttp.h>

namespace oc
{
class IFileReader;

/** An upload of everything a reader delivers, as an HTTP PUT announcing the reader's length. */
class OCHttpPut : public OCHttp
{
public:
    explicit OCHttpPut(juce::ReferenceCountedObjectPtr<IFileReader> reader);
    OCHttpPut(kt::ThreadWithCallQueue* owner, juce::ReferenceCountedObjectPtr<IFileReader> reader);
    ~OCHttpPut() override;

    /** True when the transfer completed without a transport error (the HTTP status is not examined). */
    bool Success() const { return success; }
    const juce::String& Response() const { return response; }

protected:
    void StartingImpl() override;
    size_t ReadImpl(void* buffer, size_t size, size_t count) override;
    size_t WriteImpl(void* data, size_t size, size_t count) override;
    int ProgressImpl(double, double, double, double) override { return 0; }
    void FinishedImpl() override;

private:
    juce::ReferenceCountedObjectPtr<IFileReader> reader;
    bool success = false;
    juce::MemoryBlock body;
    juce::String response;
};
} // namespace oc
