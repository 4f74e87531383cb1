/*
 * Streams a download's body through a writer into a temporary file and swaps that file into place
 * at the end. The first body block decides the path: with a succeeding status WriteImpl opens the
 * file, otherwise the bytes gather in memory and FinishedImpl decodes them as the response text.
 * Every ending passes through dropTemporary, which clears away what was not moved.
 */
#include <oc_core/webservices/dropbox/OCHttpDropbox.h>

#include <oc_core/webservices/dropbox/IDropboxAPI.h>

#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>

#include <curl/curl.h>

namespace oc
{
OCHttpDropbox::OCHttpDropbox(const juce::String& remotePath) : OCHttpDropbox(nullptr, remotePath)
{
}

OCHttpDropbox::OCHttpDropbox(kt::ThreadWithCallQueue* owner, const juce::String& remotePath)
    : OCHttp(owner), path(remotePath)
{
}

OCHttpDropbox::~OCHttpDropbox()
{
    dropTemporary();
}

void OCHttpDropbox::InitDropbox(const juce::String& remotePath)
{
    dropTemporary();
    path = remotePath;
    response.clear();
    responseBytes.reset();
    metadata = {};
    firstBlockSeen = false;
    success = false;
}

void OCHttpDropbox::StartingImpl()
{
}

size_t OCHttpDropbox::ReadImpl(void*, size_t, size_t)
{
    // The transfer has no body to send, so a request for one aborts it.
    return CURL_READFUNC_ABORT;
}

bool OCHttpDropbox::openTemporary()
{
    const auto target = IDropboxAPI::PathToAbsoluteFilename(path);
    if (target == juce::File())
        return false;
    metadata = Dropbox::FromJson(juce::JSON::parse(ResponseHeader("x-dropbox-metadata")));
    // The temporary file lies in the target's folder, so the folder must exist before the writer
    // opens it.
    target.getParentDirectory().createDirectory();
    temporary = std::make_unique<juce::TemporaryFile>(target, juce::TemporaryFile::useHiddenFile);
    writer = new FileWriter(temporary->getFile());
    try
    {
        return writer->Open();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
        return false;
    }
}

void OCHttpDropbox::dropTemporary()
{
    // Closed before the temporary file goes, since some platforms refuse to delete an open file.
    if (writer != nullptr)
        writer->Close();
    writer = nullptr;
    // The temporary file's destructor deletes whatever was not moved into place.
    temporary.reset();
}

size_t OCHttpDropbox::WriteImpl(void* data, size_t size, size_t count)
{
    const size_t bytes = size * count;
    if (!firstBlockSeen)
    {
        firstBlockSeen = true;
        // curl takes a count other than the one it passed as a write error, so bytes + 1 ends the
        // transfer when no local file can be opened.
        if (statusSucceeded() && !openTemporary())
            return bytes + 1;
    }
    if (writer != nullptr)
        return writer->Write(static_cast<const juce::uint8*>(data), bytes);
    responseBytes.append(data, bytes);
    return bytes;
}

void OCHttpDropbox::FinishedImpl()
{
    response = StringUtils::textFromBytes(responseBytes.getData(), responseBytes.getSize());
    // An empty file sends no body block; it is still written (as an empty file).
    if (!firstBlockSeen && Result() == 0 && statusSucceeded())
    {
        firstBlockSeen = true;
        if (!openTemporary())
        {
            dropTemporary();
            return;
        }
    }
    if (writer != nullptr)
        writer->Close();
    writer = nullptr;
    success = false;
    // After a transfer error or another status the swap is skipped, and the partial file is
    // deleted below.
    if (temporary != nullptr && Result() == 0 && statusSucceeded())
        success = temporary->overwriteTargetFileWithTemporary();
    dropTemporary();
}
} // namespace oc
