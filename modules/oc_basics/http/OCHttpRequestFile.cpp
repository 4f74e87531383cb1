/*
 * Streams an answer into a temporary file and moves it onto the target at the end. The first chunk
 * triggers the content type check and opens the file, because the type is known only after the
 * headers; an empty answer gets the same step in the finish hook. The open descriptor is the
 * shared state: it tells the finish hook and the destructor whether a temporary file exists that
 * must be moved or deleted.
 */
#include <oc_basics/http/OCHttpRequestFile.h>

#include <oc_basics/tracer/CTracer.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace oc
{
OCHttpRequestFile::OCHttpRequestFile(const juce::File& targetFile, const juce::String& types,
                                     const juce::String& exts)
    : OCHttpRequestFile(nullptr, targetFile, types, exts)
{
}

OCHttpRequestFile::OCHttpRequestFile(kt::ThreadWithCallQueue* owner, const juce::File& targetFile,
                                     const juce::String& types, const juce::String& exts)
    : OCHttp(owner), target(targetFile), acceptedTypes(types), extensions(exts)
{
}

OCHttpRequestFile::~OCHttpRequestFile()
{
    // The finish hook closes the descriptor on every path, so one still open here belongs to a
    // transfer that never reached it, and its partial file is removed.
    if (outputFd >= 0)
    {
        closeTemporaryFile();
        temporary.deleteFile();
    }
}

// The listener is not owned: it must stay valid until it is replaced or no more progress can
// arrive.
void OCHttpRequestFile::setDelegate(Listener* newListener)
{
    listener = newListener;
    if (listener != nullptr)
        listener->onOCHttpRequestFileProgress(this, downloadTotal, downloaded, uploadTotal, uploaded);
}

void OCHttpRequestFile::StartingImpl()
{
    success = false;
    firstChunkSeen = false;
}

size_t OCHttpRequestFile::ReadImpl(void*, size_t, size_t)
{
    return CURL_READFUNC_ABORT;
}

bool OCHttpRequestFile::openTemporaryFile()
{
    // Created exclusively and never through a link: the folder may be shared with other writers.
    // One generator per thread: downloads run in parallel, and the shared one is not thread-safe.
    thread_local juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto name = "temp_" + juce::String::toHexString((int) random.nextInt());
        temporary = target.getSiblingFile(name);
        outputFd = ::open(temporary.getFullPathName().toRawUTF8(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (outputFd >= 0)
            return true;
        // Only a name already taken is worth another random one; a missing folder or a denied
        // permission would fail the same way on all 16 attempts.
        if (errno != EEXIST)
            break;
    }
    CTracer::Instance().Write(CTracer::ERROR, "Could not create a temporary file in %s",
                              target.getParentDirectory().getFullPathName().toRawUTF8());
    temporary = juce::File();
    return false;
}

void OCHttpRequestFile::closeTemporaryFile()
{
    if (outputFd >= 0)
    {
        ::close(outputFd);
        outputFd = -1;
    }
}

// Picks the target's extension from the content type and opens the temporary file; false refuses
// the answer. With types "audio/mpeg;audio/aac" and extensions "mp3;aac", an answer of audio/aac
// matches index 1 and the target ends in .aac. The comparison is exact, including case.
bool OCHttpRequestFile::prepareOutput()
{
    firstChunkSeen = true;
    juce::StringArray types, exts;
    types.addTokens(acceptedTypes, ";", "");
    exts.addTokens(extensions, ";", "");

    // Empty items are skipped, not removed: the n-th type keeps pairing with the n-th extension.
    int match = -1;
    bool anyType = false;
    for (int i = 0; i < types.size() && match < 0; ++i)
    {
        anyType = anyType || types[i].isNotEmpty();
        if (types[i].isNotEmpty() && types[i] == ContentType())
            match = i;
    }
    if (match < 0 && anyType)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Unknown content type %s for url %s",
                                  ContentType().toRawUTF8(), UrlForLog(Url()).toRawUTF8());
        return false;
    }

    target.getParentDirectory().createDirectory();
    // An extension list shorter than the type list is allowed: juce::StringArray gives an empty
    // string past its end, which keeps the target's name.
    if (match >= 0 && exts[match].isNotEmpty())
        target = target.withFileExtension(exts[match]);
    return openTemporaryFile();
}

size_t OCHttpRequestFile::WriteImpl(void* data, size_t size, size_t count)
{
    const size_t bytes = size * count;
    // A refusal returns one byte more than was offered, a count libcurl treats as a write error,
    // so the rest of the body is not fetched.
    if (!firstChunkSeen && !prepareOutput())
        return bytes + 1;

    const char* cursor = static_cast<const char*>(data);
    size_t left = bytes;
    while (left > 0)
    {
        // A write may take only part of the data, so the loop goes on from where it stopped, and a
        // signal merely repeats the call. On a real error the count returned falls short of the
        // chunk, which ends the transfer.
        const ssize_t written = ::write(outputFd, cursor, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return bytes - left;
        cursor += written;
        left -= (size_t) written;
    }
    return bytes;
}

int OCHttpRequestFile::ProgressImpl(double dlTotal, double dlNow, double ulTotal, double ulNow)
{
    downloadTotal = dlTotal;
    downloaded = dlNow;
    uploadTotal = ulTotal;
    uploaded = ulNow;
    if (listener != nullptr)
        listener->onOCHttpRequestFileProgress(this, downloadTotal, downloaded, uploadTotal, uploaded);
    return 0;
}

void OCHttpRequestFile::FinishedImpl()
{
    // An empty answer never called WriteImpl; it is still checked and saved as an empty file.
    if (!firstChunkSeen && Result() == 0 && !prepareOutput())
    {
        target.deleteFile();
        return;
    }
    target.deleteFile();
    // Noted before closing, which resets the descriptor to -1.
    const bool hadTemporary = outputFd >= 0;
    closeTemporaryFile();
    if (Result() != 0 || !hadTemporary)
    {
        if (hadTemporary)
            temporary.deleteFile();
        return;
    }
    success = temporary.moveFileTo(target);
    // A rename that failed (the target's place is taken by a folder, say) leaves nothing behind.
    if (!success)
        temporary.deleteFile();
}
} // namespace oc
