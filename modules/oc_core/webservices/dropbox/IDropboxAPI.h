#pragma once

#include <oc_core/entities/Dropbox.h>

#include <juce_core/juce_core.h>

#include <list>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** The client of the cloud-file service's REST interface (version 1, OAuth 1.0 signed), and the
    mapping between remote paths and the local sync folder.

    Every call runs synchronously on the calling worker and returns true when the worker interrupted
    the transfer; outputs are written only when it did not. Nothing is sent while the service's
    addresses, the application key or its secret are not configured: the result then has code 0 and
    says so. [[ worker thread ]]
*/
class IDropboxAPI : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IDropboxAPI>;

    /** The answer's HTTP status (0 when none came) and the service's error text. */
    struct Result
    {
        int code = 200;
        juce::String message;

        bool succeeded() const { return code == 100 || code == 200; }
    };

    ~IDropboxAPI() override = default;

    virtual bool RequestToken(kt::ThreadWithCallQueue& queue, Result& result, juce::String& token,
                              juce::String& secret) = 0;
    /** The web page where the user grants access to the request token; the locale is not consulted. */
    virtual juce::String GetAuthorizeUrl(const juce::String& token, const juce::String& callback,
                                         const juce::String& locale) = 0;
    /** Exchanges the authorised request token; the new access token is also kept by this object. */
    virtual bool AccessToken(kt::ThreadWithCallQueue& queue, Result& result, const juce::String& requestToken,
                             const juce::String& requestSecret, juce::String& token,
                             juce::String& secret) = 0;
    virtual bool AccountInfo(kt::ThreadWithCallQueue& queue, Result& result, const juce::String& unused) = 0;
    virtual bool Metadata(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& folder,
                          std::list<Dropbox>& contents, const juce::String& path, const juce::String& hash,
                          bool list, const juce::String& locale, bool includeDeleted, const juce::String& rev,
                          int fileLimit) = 0;
    /** Downloads the entry into its local file, which is replaced only once the whole file arrived. */
    virtual bool FilesGet(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& meta,
                          const juce::String& path, const juce::String& rev) = 0;
    /** Uploads the entry's local file; a missing local file is never sent. */
    virtual bool FilesPut(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& meta,
                          const juce::String& path, const juce::String& parentRev, bool overwrite,
                          const juce::String& locale) = 0;

    static Ptr New(const juce::String& appKey, const juce::String& appSecret, const juce::String& accessToken,
                   const juce::String& accessTokenSecret, const juce::String& root);

    /** The folder "dropbox" in the storage folder. [[ any_thread ]] */
    static juce::File LocalFolder();
    /** Whether a remote path may name a local file: one leading "/" at most, then segments that are
        neither empty, ".", ".." nor "~", and no control characters. [[ any_thread ]] */
    static bool IsSafePath(const juce::String& path);
    /** The local file of a remote path, always inside the local folder; juce::File() for a path that
        is refused (see IsSafePath), so that nothing outside the folder is ever written or deleted.
        [[ any_thread ]] */
    static juce::File PathToAbsoluteFilename(const juce::String& path);
    /** The remote path of a local file: its path below the local folder with a leading "/".
        [[ any_thread ]] */
    static juce::String AbsoluteFilenameToPath(const juce::File& file);
};
} // namespace oc
