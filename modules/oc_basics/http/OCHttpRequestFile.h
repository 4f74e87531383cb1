#pragma once

#include <oc_basics/http/OCHttp.h>

namespace oc
{
/** A download into a file, accepted only for listed content types.

    The body goes to a temporary file beside the target, which replaces the target when the transfer
    succeeds. The n-th accepted content type gives the target the n-th extension (an empty extension
    keeps the name); an empty list accepts any type.
*/
class OCHttpRequestFile : public OCHttp
{
public:
    /** Told about the progress of a download, on the transfer's thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onOCHttpRequestFileProgress(OCHttpRequestFile* request, double downloadTotal,
                                                 double downloaded, double uploadTotal, double uploaded) = 0;
    };

    /** acceptedTypes and extensions are ";"-separated lists in the same order. */
    OCHttpRequestFile(const juce::File& target, const juce::String& acceptedTypes,
                      const juce::String& extensions);
    OCHttpRequestFile(kt::ThreadWithCallQueue* owner, const juce::File& target,
                      const juce::String& acceptedTypes, const juce::String& extensions);
    ~OCHttpRequestFile() override;

    bool Success() const { return success; }
    /** The final target, whose extension may have changed with the content type. */
    const juce::File& Path() const { return target; }
    /** Stores the listener and, when there is one, tells it the current progress at once. */
    void setDelegate(Listener* listener);

protected:
    void StartingImpl() override;
    size_t ReadImpl(void* buffer, size_t size, size_t count) override;
    size_t WriteImpl(void* data, size_t size, size_t count) override;
    int ProgressImpl(double downloadTotal, double downloaded, double uploadTotal, double uploaded) override;
    void FinishedImpl() override;

private:
    bool prepareOutput();
    bool openTemporaryFile();
    void closeTemporaryFile();

    juce::File target;
    juce::File temporary;
    juce::String acceptedTypes;
    juce::String extensions;
    int outputFd = -1;
    bool success = false;
    bool firstChunkSeen = false;
    Listener* listener = nullptr;
    double downloadTotal = 0, downloaded = 0, uploadTotal = 0, uploaded = 0;
};
} // namespace oc
