/*
 * Runs the cloud sync on one worker: the public calls for linking, syncing and changing songs
 * queue a step there, and between steps threadIdle waits until a pass is due. lastSync is the
 * whole schedule: a pass is due once it lies syncIntervalMs back, so steps bring a pass forward by
 * backdating it. A pass lists the remote folder, walks its entries, then uploads records still
 * marked as changed here. The methods that transfer data return true when the worker was
 * interrupted, which callers pass up at once; success or failure is in the result.
 */
#include <oc_core/webservices/dropbox/DropboxProvider.h>

#include <oc_basics/db/Database.h>
#include <oc_basics/files/FileUtils.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/webservices/ServiceSetting.h>

namespace oc
{
namespace
{
// The first pass after the worker starts is due 15 s later, after a fresh link one minute later.
constexpr juce::int64 firstPassAfterStartMs = 885000;
constexpr juce::int64 firstPassAfterLinkMs = 840000;
constexpr juce::int64 pollMs = 1000;
constexpr int pollSliceMs = 50;

// Differs from Result::succeeded() by 304: an unchanged listing has no entries to walk, yet local
// changes must still go up, so the pass goes on after it.
bool withinSync(int code)
{
    return code == 100 || code == 200 || code == 304;
}

juce::Time before(const juce::Time& time, juce::int64 ms)
{
    return time - juce::RelativeTime::milliseconds(ms);
}
} // namespace

DropboxProvider::DropboxProvider() = default;

DropboxProvider::~DropboxProvider()
{
    // Stopping comes first because steps and passes on the worker use the repository, which is
    // closed below.
    worker.stop(true);
    reachability = nullptr;
    repository.Close();
}

void DropboxProvider::SetNetworkReachabilityService(INetworkReachabilityProvider::Ptr service)
{
    reachability = std::move(service);
}

void DropboxProvider::SetClock(Clock newClock)
{
    clock = std::move(newClock);
}

void DropboxProvider::Start()
{
    worker.start(this);
    // The worker is passed as the listener's queue, so that the network flags change on the thread
    // that reads them in threadIdle.
    if (reachability != nullptr)
        reachability->AddListener(this, &worker);
}

void DropboxProvider::Stop()
{
    worker.stop(true);
}

void DropboxProvider::Close()
{
    if (reachability != nullptr)
        reachability->RemoveListener(this);
    worker.queue(&DropboxProvider::CloseImpl, this);
}

void DropboxProvider::LinkToDropbox()
{
    worker.queue(&DropboxProvider::LinkToDropboxImpl, this);
}

void DropboxProvider::AuthorizeFinished()
{
    worker.queue(&DropboxProvider::AuthorizeFinishedImpl, this);
}

void DropboxProvider::DeAuthorize()
{
    worker.queue(&DropboxProvider::DeAuthorizeImpl, this);
}

void DropboxProvider::Sync()
{
    worker.queue(&DropboxProvider::SyncImpl, this);
}

void DropboxProvider::InsertOrUpdate(juce::int64 dropboxId, juce::int64, MediaFile::Ptr media)
{
    worker.queue(&DropboxProvider::InsertOrUpdateImpl, this, dropboxId, std::move(media));
}

void DropboxProvider::Delete(juce::int64 dropboxId, juce::int64)
{
    worker.queue(&DropboxProvider::DeleteImpl, this, dropboxId);
}

void DropboxProvider::AddListener(Listener* listener, kt::CallQueue* queue)
{
    listeners.add(listener, *queue);
}

void DropboxProvider::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void DropboxProvider::OnNetworkStatusChanged(bool wifiReachable, bool wwanReachable)
{
    wifi = wifiReachable;
    mobileData = wwanReachable;
}

//==================================================================================================
void DropboxProvider::threadInit()
{
    worker.setPriority(0);
    repository.Init(Database::Create(Options::DatabaseFile()));
    worker.interruptionPoint();
    lastSync = before(now(), firstPassAfterStartMs);
}

bool DropboxProvider::sleepUntilDue()
{
    while (now() < lastSync + juce::RelativeTime::milliseconds(syncIntervalMs))
    {
        // Sliced so that a queued step or a stop is served at once rather than after the whole second.
        for (juce::int64 slept = 0; slept < pollMs; slept += pollSliceMs)
        {
            juce::Thread::sleep(pollSliceMs);
            // Returning false makes threadIdle return too, so that the queued step can run. That
            // step may move lastSync; the next idle call then waits by the new value.
            if (worker.interruptionPoint())
                return false;
        }
    }
    return true;
}

bool DropboxProvider::threadIdle()
{
    try
    {
        for (;;)
        {
            if (worker.interruptionPoint() || !sleepUntilDue())
                return true;
            // A pass that is due but not allowed (closed, no Wi-Fi, not linked) counts as done:
            // lastSync moves to now and the next try comes 15 minutes later. An interrupted pass
            // returns before that line, so it is still due and starts over at the next idle call.
            if (!closed && wifi && Options::DropboxAccessToken().isNotEmpty() &&
                Options::DropboxAccessTokenSecret().isNotEmpty() && SyncDropboxImpl())
                return true;
            lastSync = now();
        }
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    return true;
}

IDropboxAPI::Ptr DropboxProvider::GetDropboxAPIImpl() const
{
    // Built anew for each use, so that requests are signed with the tokens in Options at that
    // moment, not with those from before a link or a refusal.
    return IDropboxAPI::New(ServiceSetting("DropboxAppKey"), ServiceSetting("DropboxAppSecret"),
                            Options::DropboxAccessToken(), Options::DropboxAccessTokenSecret(), "sandbox");
}

//==================================================================================================
void DropboxProvider::CloseImpl()
{
    // Nothing here sets this back: threadIdle starts no further pass, although queued steps still
    // run.
    closed = true;
}

void DropboxProvider::LinkToDropboxImpl()
{
    // The pair lives in members because AuthorizeFinishedImpl exchanges it in a later step, after
    // the user granted access. Clearing it first keeps a failed request from leaving an earlier
    // pair behind.
    requestToken.clear();
    requestTokenSecret.clear();
    auto api = GetDropboxAPIImpl();
    IDropboxAPI::Result result;
    if (api->RequestToken(worker, result, requestToken, requestTokenSecret))
        return;
    if (!result.succeeded())
        HandleErrorImpl(result);
    else if (requestToken.isEmpty())
        listeners.queue(&Listener::OnDropboxError, juce::String("The service sent no request token"));
    else
        listeners.queue(&Listener::OnDropboxNeedsAuthorize, api->GetAuthorizeUrl(requestToken, "", "en"));
}

void DropboxProvider::AuthorizeFinishedImpl()
{
    auto api = GetDropboxAPIImpl();
    IDropboxAPI::Result result;
    juce::String token, secret;
    if (api->AccessToken(worker, result, requestToken, requestTokenSecret, token, secret))
        return;
    if (!result.succeeded())
    {
        HandleErrorImpl(result);
        return;
    }
    // Checked before storing: threadIdle takes an empty half for "not linked", while the listeners
    // would have been told that linking was finished.
    if (token.isEmpty() || secret.isEmpty())
    {
        listeners.queue(&Listener::OnDropboxError, juce::String("The service sent no access token"));
        return;
    }
    Options::DropboxAccessToken(token);
    Options::DropboxAccessTokenSecret(secret);
    listeners.queue(&Listener::OnDropboxAuthorizeFinished);
    lastSync = before(now(), firstPassAfterLinkMs);
}

void DropboxProvider::HandleErrorImpl(IDropboxAPI::Result result)
{
    // A 401 drops the stored tokens, so threadIdle starts no pass until the account is linked
    // again. Other codes keep the link, and a later pass tries again.
    if (result.code == 401)
    {
        DeAuthorizeImpl();
        listeners.queue(&Listener::OnDropboxBadToken);
    }
    else
    {
        listeners.queue(&Listener::OnDropboxError, result.message);
    }
}

void DropboxProvider::DeAuthorizeImpl()
{
    requestToken.clear();
    requestTokenSecret.clear();
    Options::DropboxAccessToken({});
    Options::DropboxAccessTokenSecret({});
}

void DropboxProvider::SyncImpl()
{
    // A full interval back makes the pass due at once; the conditions in threadIdle still apply.
    lastSync = before(now(), syncIntervalMs);
}

//==================================================================================================
bool DropboxProvider::SyncDropboxImpl()
{
    auto api = GetDropboxAPIImpl();
    auto root = repository.GetByPath("/");
    Dropbox folder;
    std::list<Dropbox> contents;
    IDropboxAPI::Result result;
    // The hash kept with the root record lets the service answer 304 when the folder has not
    // changed since.
    if (api->Metadata(worker, result, folder, contents, "/", root.Hash(), true, "en", true, "", 10000))
        return true;

    if (result.succeeded())
    {
        bool walkedAll = true;
        for (const auto& entry : contents)
        {
            if (walkEntry(*api, entry, result))
                return true;
            if (!result.succeeded())
            {
                walkedAll = false;
                break;
            }
        }
        // The root record supplies the hash of the next request, so it is renewed only after a
        // complete walk. Were it stored after a failed download, the next answer could be 304 and
        // the entries not yet reached would be passed over.
        if (walkedAll)
        {
            folder.Path("/");
            // With the old record's ID store() updates that row; on the first pass the ID is 0 and
            // a row is inserted.
            folder.DropboxID(root.DropboxID());
            folder.IsChangedLocally(false);
            store(folder);
        }
    }

    if (withinSync(result.code))
    {
        std::list<Dropbox> changed;
        // Queried after the walk, so that files uploaded there, whose mark FilesPutImpl cleared,
        // are not sent twice.
        repository.GetLocallyChangedEntries(changed);
        for (auto& local : changed)
        {
            if (FilesPutImpl(*api, local, result))
                return true;
            if (!withinSync(result.code))
                break;
        }
    }

    if (!withinSync(result.code))
        HandleErrorImpl(result);
    return false;
}

bool DropboxProvider::walkEntry(IDropboxAPI& api, const Dropbox& entry, IDropboxAPI::Result& result)
{
    // Only the folder's top level is kept; a sub-folder is not a file to fetch.
    if (entry.IsDir())
        return false;
    if (!IDropboxAPI::IsSafePath(entry.Path()))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Dropbox, refused path %s", entry.Path().toRawUTF8());
        return false;
    }

    auto local = repository.GetByPath(entry.Path());
    // An ID of 0 means no record has this path. FilesGetImpl reads the path from local, and
    // store() then inserts a row.
    if (local.DropboxID() == 0)
    {
        if (entry.IsDeleted())
            return false;
        local.Path(entry.Path());
        return FilesGetImpl(api, local, result);
    }
    // This must come before the revision tests: a tombstone is marked as changed here, so further
    // down it would end as a skipped upload or a conflict, and the record would stay.
    if (local.IsDeleted() && entry.IsDeleted())
    {
        // Deleted on both sides: the tombstone has done its work.
        repository.Delete(local);
        return false;
    }
    // With equal revisions the remote file is still the one last synced, so a local change can go
    // up without a conflict.
    if (local.Rev() == entry.Rev())
        return local.IsChangedLocally() ? FilesPutImpl(api, local, result) : false;
    // Both sides changed, so the walk overwrites neither copy. The mark stays, and the upload loop
    // in SyncDropboxImpl hands the record to FilesPutImpl, which names the old revision as parent.
    if (local.IsChangedLocally())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Dropbox, file conflicted %s", local.Path().toRawUTF8());
        return false;
    }
    if (entry.IsDeleted())
    {
        const auto file = IDropboxAPI::PathToAbsoluteFilename(local.Path());
        if (file != juce::File())
            file.deleteFile();
        repository.Delete(local);
        return false;
    }
    // A newer revision of a file not changed here replaces the local copy.
    return FilesGetImpl(api, local, result);
}

bool DropboxProvider::FilesGetImpl(IDropboxAPI& api, Dropbox& local, IDropboxAPI::Result& result)
{
    Dropbox meta;
    if (api.FilesGet(worker, result, meta, local.Path(), ""))
        return true;
    if (result.succeeded())
    {
        // The answer describes the remote file only. Path, ID and play time come from the local
        // record; without the ID, store() would insert a second row.
        meta.Path(local.Path());
        meta.DropboxID(local.DropboxID());
        meta.LastPlayed(local.LastPlayed());
        meta.IsChangedLocally(false);
        store(meta);
    }
    return false;
}

bool DropboxProvider::FilesPutImpl(IDropboxAPI& api, Dropbox& local, IDropboxAPI::Result& result)
{
    // A record deleted here, or whose file is gone, stays as a tombstone: sending it would replace the
    // remote file with an empty one.
    const auto file = IDropboxAPI::PathToAbsoluteFilename(local.Path());
    // The result is left untouched here, so the caller's loop goes on to the next record.
    if (local.IsDeleted() || file == juce::File() || !file.existsAsFile())
        return false;

    Dropbox meta;
    if (api.FilesPut(worker, result, meta, local.Path(), local.Rev(), true, "en"))
        return true;
    if (!result.succeeded())
        return false;

    if (meta.Path().isEmpty())
        meta.Path(local.Path());
    if (meta.Path() != local.Path())
    {
        // The service kept these bytes under another name (a conflicted copy): the local file follows,
        // so that the newer remote file can come down under the old name without overwriting them.
        const auto moved = IDropboxAPI::PathToAbsoluteFilename(meta.Path());
        // If "/a.mp3" comes back as "/a (1).mp3", file and record take the new name; "/a.mp3" then
        // has no record, and a later walk fetches it as unknown. When the new name is refused or
        // taken, or the move fails, the record keeps the old path and still names the file on
        // disk.
        if (moved == juce::File() || moved.exists() || !file.moveFileTo(moved))
            meta.Path(local.Path());
    }
    meta.DropboxID(local.DropboxID());
    meta.LastPlayed(local.LastPlayed());
    meta.IsChangedLocally(false);
    store(meta);
    return false;
}

void DropboxProvider::store(Dropbox& entry)
{
    if (entry.DropboxID() != 0)
        repository.Update(entry);
    else
        repository.Insert(entry);
}

//==================================================================================================
void DropboxProvider::InsertOrUpdateImpl(juce::int64 dropboxId, MediaFile::Ptr media)
{
    // An ID whose record no longer exists gives DropboxID() 0 and is handled like a new song.
    auto record = dropboxId != 0 ? repository.GetByID(dropboxId) : Dropbox();
    juce::File target;
    if (record.DropboxID() != 0)
    {
        target = IDropboxAPI::PathToAbsoluteFilename(record.Path());
    }
    else if (media != nullptr)
    {
        const auto name = FileUtils::LegalFileName(media->PublicFilename());
        const auto wanted = IDropboxAPI::PathToAbsoluteFilename("/" + name);
        if (wanted != juce::File())
            target = FileUtils::UniquifyPath(wanted.getFullPathName());
        // Derived from target, not from the wanted name, because UniquifyPath may have changed it
        // and the stored path must lead back to this file.
        record.Path(IDropboxAPI::AbsoluteFilenameToPath(target));
    }
    if (media == nullptr || target == juce::File())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Dropbox, no local file for the song");
        return;
    }

    target.getParentDirectory().createDirectory();
    if (!media->CopyFile(target))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Dropbox, copying the song failed");
        return;
    }
    record.IsDir(false);
    record.MimeType("audio/mpeg");
    // Reusing a tombstone revives it. The marks are set only after the copy succeeded, so a failed
    // copy leaves the stored record as it was.
    record.IsDeleted(false);
    record.IsChangedLocally(true);
    store(record);
    // 900000 - 1000 puts lastSync 899000 ms back, so the pass is due in 1 s. Another song within
    // that second moves it again, which lets a run of copies share one pass.
    lastSync = before(now(), syncIntervalMs - 1000);
}

void DropboxProvider::DeleteImpl(juce::int64 dropboxId)
{
    auto record = repository.GetByID(dropboxId);
    if (record.DropboxID() == 0)
        return;
    const auto file = IDropboxAPI::PathToAbsoluteFilename(record.Path());
    if (file != juce::File())
        file.deleteFile();
    // The row is kept as a tombstone: without it the next walk would find the path unknown and
    // download the file again. walkEntry removes it once the service lists the entry as deleted
    // too.
    record.IsDeleted(true);
    record.IsChangedLocally(true);
    repository.Update(record);
}
} // namespace oc
