#pragma once

#include <oc_core/entities/DropboxRepository.h>
#include <oc_core/webservices/dropbox/IDropboxAPI.h>

#include <oc_basics/notifiers/INetworkReachabilityProvider.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <functional>

namespace oc
{
/** Keeps the application's cloud folder in step with the local folder "dropbox": links the account
    (OAuth 1.0), runs a sync pass every 15 minutes while Wi-Fi is up, copies songs into the local folder
    for upload, and tells its listeners about the link state and errors.

    Every operation queues its body on the worker "Dropbox"; listener events go to each listener's own
    queue. Nothing outside the local folder is written, deleted or read for an upload, a file is
    replaced only by a completely downloaded one, and a local deletion never sends an empty file.
*/
class DropboxProvider : public juce::ReferenceCountedObject,
                        public INetworkReachabilityProvider::NetworkListener,
                        public kt::ThreadWithCallQueue::EntryPoints
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<DropboxProvider>;

    class Listener
    {
    public:
        /** A request token was obtained: the front end opens url, the service's authorisation page. */
        virtual void OnDropboxNeedsAuthorize(juce::String url) = 0;
        virtual void OnDropboxAuthorizeFinished() = 0;
        /** The service refused the token; the stored tokens were cleared. */
        virtual void OnDropboxBadToken() = 0;
        virtual void OnDropboxError(juce::String message) = 0;
        virtual void OnDropboxStateChanged() {}

    protected:
        ~Listener() = default;
    };

    /** A song that can be copied into the local folder (the mobile layer's media record offers this). */
    class MediaFile : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<MediaFile>;
        /** The file name the song is known by, without folder. */
        virtual juce::String PublicFilename() const = 0;
        /** Writes the song's bytes to target; false when it could not. */
        virtual bool CopyFile(const juce::File& target) = 0;
    };

    /** Where the provider reads the time; tests pass a clock of their own. */
    using Clock = std::function<juce::Time()>;

    DropboxProvider();
    ~DropboxProvider() override;

    /** [[ before Start ]] */
    void SetNetworkReachabilityService(INetworkReachabilityProvider::Ptr service);
    /** [[ before Start ]] */
    void SetClock(Clock clock);

    void Start();
    void Stop();
    void Close();
    void LinkToDropbox();
    void AuthorizeFinished();
    void DeAuthorize();
    void Sync();
    /** Copies the media into the local folder (over the record dropboxId, or as a new file for 0) and
        marks it for upload; the second number is not used. */
    void InsertOrUpdate(juce::int64 dropboxId, juce::int64 unused, MediaFile::Ptr media);
    /** Deletes the local copy of a record and marks it deleted; the second number is not used. */
    void Delete(juce::int64 dropboxId, juce::int64 unused);
    void AddListener(Listener* listener, kt::CallQueue* queue);
    void RemoveListener(Listener* listener);

    void OnNetworkStatusChanged(bool wifi, bool wwan) override;

    static constexpr juce::int64 syncIntervalMs = 900000;

private:
    void threadInit() override;
    bool threadIdle() override;

    IDropboxAPI::Ptr GetDropboxAPIImpl() const;
    juce::Time now() const { return clock(); }

    void CloseImpl();
    void LinkToDropboxImpl();
    void AuthorizeFinishedImpl();
    void DeAuthorizeImpl();
    void SyncImpl();
    void HandleErrorImpl(IDropboxAPI::Result result);
    void InsertOrUpdateImpl(juce::int64 dropboxId, MediaFile::Ptr media);
    void DeleteImpl(juce::int64 dropboxId);

    bool SyncDropboxImpl();
    bool walkEntry(IDropboxAPI& api, const Dropbox& entry, IDropboxAPI::Result& result);
    bool FilesGetImpl(IDropboxAPI& api, Dropbox& local, IDropboxAPI::Result& result);
    bool FilesPutImpl(IDropboxAPI& api, Dropbox& local, IDropboxAPI::Result& result);
    void store(Dropbox& entry);
    bool sleepUntilDue();

    juce::String requestToken, requestTokenSecret;
    kt::ThreadWithCallQueue worker{"Dropbox"};
    INetworkReachabilityProvider::Ptr reachability;
    kt::Listeners<Listener> listeners;
    DropboxRepository repository;
    juce::Time lastSync;
    bool closed = false;
    bool wifi = false;
    bool mobileData = false;
    Clock clock{[] { return juce::Time::getCurrentTime(); }};
};
} // namespace oc
