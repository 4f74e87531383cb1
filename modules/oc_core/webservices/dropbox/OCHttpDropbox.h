#pragma once

#include <oc_core/entities/Dropbox.h>

#include <oc_basics/files/FileWriter.h>
#include <oc_basics/http/OCHttp.h>

#include <memory>

namespace oc
{
/** The download of one cloud file into its local file in the sync folder.

    A successful answer's body goes to a temporary file beside the local file, which replaces it only
    when the whole body arrived: an interrupted or failed transfer leaves the old file as it was. The
    entry's metadata comes from the answer header "x-dropbox-metadata"; a failed answer's body is kept
    as the response text. A path outside the sync folder is never written.
*/
class OCHttpDropbox : public OCHttp
{
public:
    explicit OCHttpDropbox(const juce::String& path);
    OCHttpDropbox(kt::ThreadWithCallQueue* owner, const juce::String& path);
    ~OCHttpDropbox() override;

    /** Resets the transfer's outcome for another remote path. */
    void InitDropbox(const juce::String& path);

    /** True when the status was 100 or 200, the transfer ended without error and the file is in place. */
    bool Success() const { return success; }
    const juce::String& Response() const { return response; }
    const Dropbox& Metadata() const { return metadata; }

protected:
    void StartingImpl() override;
    size_t ReadImpl(void* buffer, size_t size, size_t count) override;
    size_t WriteImpl(void* data, size_t size, size_t count) override;
    int ProgressImpl(double, double, double, double) override { return 0; }
    void FinishedImpl() override;

private:
    bool statusSucceeded() const { return ResponseCode() == 200 || ResponseCode() == 100; }
    bool openTemporary();
    void dropTemporary();

    /** The body of an answer that is not a file, decoded once the transfer ended: a character may span
        two blocks. */
    juce::MemoryBlock responseBytes;
    juce::String response;
    juce::String path;
    Dropbox metadata;
    FileWriter::Ptr writer;
    std::unique_ptr<juce::TemporaryFile> temporary;
    bool firstBlockSeen = false;
    bool success = false;
};
} // namespace oc
