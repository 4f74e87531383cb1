/*
 * Fetches the update description, downloads the offered package with its signature, verifies both
 * and hands the result to listeners. Public calls only queue a step on a worker thread, which is
 * created on demand, so the steps of one worker run one after another. check() fills in the
 * version, URL, checksum and package path that download() and install() rely on, so it has to run
 * first. State and text change under the write lock, and each change is queued to the listeners
 * before that lock is released. Steps end early with aborted when their transfer is interrupted.
 */
#include <oc_engine/updater/AppUpdaterImpl.h>

#include <kt_concurrent/threads/InterruptibleThread.h>
#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/crypto/PackageSignature.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/formats/GuardedJson.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

namespace oc
{
namespace
{
constexpr juce::int64 askUserIntervalSeconds = 86400;

bool isHttps(const juce::String& url)
{
    return url.startsWithIgnoreCase("https://");
}

juce::File downloadFolder()
{
    return Options::AppDataDirectory().getChildFile("updates");
}
} // namespace

AppUpdaterImpl::AppUpdaterImpl() = default;

AppUpdaterImpl::~AppUpdaterImpl()
{
    // Queued steps hold a plain pointer to this object, so the worker must have ended before the
    // members go.
    stop();
}

void AppUpdaterImpl::addListener(IAppUpdater::Listener* listener, kt::CallQueue& queue)
{
    // announce() needs the write lock, so no status change can slip in between adding the listener
    // and queueing its first status.
    kt::ReadWriteMutex::ScopedReadLock read(lock);
    listeners.add(listener, queue);
    listeners.queue1(listener, &IAppUpdater::Listener::onAppUpdaterStatusChanged, state, version, package,
                     text);
}

void AppUpdaterImpl::removeListener(IAppUpdater::Listener* listener)
{
    listeners.remove(listener);
}

bool AppUpdaterImpl::isAskUserPermitted()
{
    const auto last = Options::LastUpdateCheckTime();
    // A last check time that lies in the future gives a negative value, and the answer is then
    // false.
    const auto elapsed = (juce::Time::getCurrentTime() - last).inSeconds();
    return elapsed > (double) askUserIntervalSeconds;
}

void AppUpdaterImpl::queueStep(void (AppUpdaterImpl::*step)(kt::ThreadWithCallQueue&))
{
    // Queued under the lock: stop() cannot take the worker away between its start and this call.
    const juce::ScopedLock guard(workerLock);
    if (worker == nullptr)
    {
        worker = std::make_unique<kt::ThreadWithCallQueue>("App Updater");
        worker->start(this);
    }
    auto* thread = worker.get();
    thread->queue([this, thread, step] { (this->*step)(*thread); });
}

void AppUpdaterImpl::checkForUpdate()
{
    queueStep(&AppUpdaterImpl::check);
}

void AppUpdaterImpl::downloadAndValidateUpdate()
{
    queueStep(&AppUpdaterImpl::download);
}

void AppUpdaterImpl::performUpdate()
{
    queueStep(&AppUpdaterImpl::install);
}

void AppUpdaterImpl::stop()
{
    std::unique_ptr<kt::ThreadWithCallQueue> stopping;
    {
        // The worker is only taken out under the lock and stopped after it is released, so callers
        // of queueStep() are not held up by the wait. With the member empty, the next step starts
        // a new worker.
        const juce::ScopedLock guard(workerLock);
        stopping = std::move(worker);
    }
    if (stopping != nullptr)
        stopping->stop(true);
}

void AppUpdaterImpl::threadInit()
{
    // The call that started the worker also raised its interruption; it must not abort the first transfer.
    while (kt::CurrentInterruptibleThread::interruptionPoint())
    {
    }
}

void AppUpdaterImpl::announce(State newState, const juce::String& newText)
{
    kt::ReadWriteMutex::ScopedWriteLock write(lock);
    state = newState;
    text = newText;
    listeners.queue(&IAppUpdater::Listener::onAppUpdaterStatusChanged, state, version, package, text);
}

// Leaves text as it was, so the text that check() stored from the description goes out with the
// result and again with downloading.
void AppUpdaterImpl::announce(State newState)
{
    kt::ReadWriteMutex::ScopedWriteLock write(lock);
    state = newState;
    listeners.queue(&IAppUpdater::Listener::onAppUpdaterStatusChanged, state, version, package, text);
}

void AppUpdaterImpl::check(kt::ThreadWithCallQueue& thread)
{
    announce(checking);

    const auto url = HttpHelper::HomePageUrl() + descriptionPath;
    if (!isHttps(url))
    {
        CTracer::Instance().Write(CTracer::ERROR,
                                  "Update check refused: the web site is not an https address");
        announce(failed, Resources::Translate("Updates are only fetched over https"));
        return;
    }

    OCHttpRequest request(&thread, (int) GuardedJson::maxBytes);
    request.SetUrl(url);
    request.SetHttpsOnly(true);
    request.Perform();
    // Asked before the response is parsed, so that an interrupted transfer ends as aborted and not
    // as a failed check.
    if (request.Interrupted())
    {
        announce(aborted);
        return;
    }

    const auto answer = GuardedJson::parse(request.Response()).value;
    if (!answer.isObject())
    {
        announce(failed, "Checking for update failed");
        return;
    }

    // A missing key reads as an empty string. Without "v" the offered version has no tokens and
    // counts as older than a running version that starts with a digit, so the check ends in
    // upToDate.
    const auto read = [&answer](const char* key)
    { return answer.hasProperty(key) ? answer[key].toString() : juce::String(); };
    const auto offered = read("v");
    {
        // Written in one locked block, so that a reader never pairs the new version with the
        // previous package or checksum.
        kt::ReadWriteMutex::ScopedWriteLock write(lock);
        downloadUrl = read("d");
        checksum = read("s");
        version = offered;
        package = AppUpdater::packageFileFor(downloadUrl, downloadFolder());
        text = read("r");
    }

    // The build is the last number of the running version: version 2.1 with build 350 compares as
    // 2.1.350, so an offered 2.1.351 is newer but a plain 2.1 is older.
    const auto running = Options::AppVersion() + "." + Options::AppBuild();
    State result;
    if (!AppUpdater::isNewerVersion(offered, running))
    {
        result = upToDate;
        const auto folder = downloadFolder();
        // Nothing in the folder is needed once the application is up to date. A symbolic link is
        // left alone, and links inside are not followed, so that the deletion stays within this
        // folder.
        if (folder.isDirectory() && !folder.isSymbolicLink())
            folder.deleteRecursively(false);
    }
    else
    {
        // A package left by an earlier download may still verify, and the update is then ready
        // without another transfer.
        const bool valid = packageProblem().isEmpty();
        if (offered != Options::SkipThisVersion())
            result = valid ? ready : updateAvailable;
        else
            result = valid ? readyVersionSkipped : updateAvailableVersionSkipped;
    }
    announce(result);
}

void AppUpdaterImpl::download(kt::ThreadWithCallQueue& thread)
{
    juce::String url;
    juce::File target;
    {
        // Copied so that the lock is free again before the transfer; announce() takes the write
        // lock on this same thread.
        kt::ReadWriteMutex::ScopedReadLock read(lock);
        url = downloadUrl;
        target = package;
    }

    // A package that still verifies is not fetched twice. One that does not is removed together
    // with its signature before the new download.
    if (target.existsAsFile())
    {
        if (packageProblem().isEmpty())
        {
            announce(ready);
            return;
        }
        removePackageFiles();
    }

    announce(downloading);

    if (!isHttps(url))
    {
        CTracer::Instance().Write(CTracer::ERROR,
                                  "Update download refused: the package is not on an https address");
        announce(failed, Resources::Translate("Updates are only fetched over https"));
        return;
    }
    if (target.isDirectory())
    {
        // Never replace (or later delete) a folder that happens to carry the package's name.
        announce(failed, Resources::Translate("Downloading the update failed"));
        return;
    }

    if (!target.getParentDirectory().createDirectory())
    {
        announce(failed, Resources::Translate("Downloading the update failed"));
        return;
    }

    bool success;
    {
        OCHttpRequestFile request(&thread, target, "", "");
        request.SetUrl(url);
        request.SetHttpsOnly(true);
        request.setDelegate(this);
        request.Perform();
        if (request.Interrupted())
        {
            announce(aborted, "Downloading the update was aborted");
            return;
        }
        success = request.Success();
    }
    if (!success)
    {
        announce(failed, Resources::Translate("Downloading the update failed"));
        return;
    }

    // False means interrupted only. When the server has no signature the step goes on, and
    // packageProblem() reports the package as not signed.
    if (!fetchSignature(thread, AppUpdater::signatureUrlFor(url), signatureFile()))
    {
        announce(aborted, "Downloading the update was aborted");
        return;
    }

    const auto problem = packageProblem();
    if (problem.isEmpty())
    {
        announce(ready);
        return;
    }
    CTracer::Instance().Write(CTracer::ERROR, "Downloaded update refused: %s", problem.toRawUTF8());
    // The problem is recognised by its text, so this string must stay the same as the one
    // packageProblem() returns for a missing file or wrong digest. Such a file stays on disk until
    // the next download() replaces it.
    if (problem != Resources::Translate("The downloaded update is invalid"))
        removePackageFiles(); // a package nobody vouches for is not left lying around
    announce(invalidDownload, problem);
}

bool AppUpdaterImpl::fetchSignature(kt::ThreadWithCallQueue& thread, const juce::String& url,
                                    const juce::File& target)
{
    // A signature from an earlier download must not remain if this transfer fails.
    target.deleteFile();
    OCHttpRequestFile request(&thread, target, "", "");
    request.SetUrl(url);
    request.SetHttpsOnly(true);
    request.Perform();
    if (request.Interrupted())
        return false;
    // An error page is no signature: the package then counts as unsigned.
    if (!request.Success() || request.ResponseCode() != 200)
        target.deleteFile();
    return true;
}

// Checks in order that the file exists, its digest, the presence of a signature and the signature
// itself; the first failure decides the text returned.
juce::String AppUpdaterImpl::packageProblem()
{
    juce::File file;
    juce::String expected;
    {
        kt::ReadWriteMutex::ScopedReadLock read(lock);
        file = package;
        expected = checksum;
    }
    if (!file.existsAsFile())
        return Resources::Translate("The downloaded update is invalid");

    auto reader = FileReader::Create(file);
    // The comparison is case-sensitive, so the description must write the digest in the same
    // letter case as Crypto::MD5.
    if (!reader->IsOpen() || Crypto::MD5(reader) != expected)
        return Resources::Translate("The downloaded update is invalid");

    const auto sigFile = signatureFile();
    juce::MemoryBlock signature;
    // The size is tested before loading, so an oversized file is never read into memory; exactly
    // 4096 bytes still pass.
    if (!sigFile.existsAsFile() || sigFile.getSize() > 4096 || !sigFile.loadFileAsData(signature))
        return Resources::Translate("The downloaded update is not signed");

    juce::String error;
    if (!PackageSignature::Verify(file, signature, Options::UpdatePublicKey(), error))
    {
        CTracer::Instance().Write(CTracer::ERROR, "Update signature check failed: %s", error.toRawUTF8());
        return Resources::Translate("The downloaded update's signature does not match");
    }
    return {};
}

// Gives pkg.zip.sig for pkg.zip. It reads package without the lock, which holds because only
// check() writes that member, on the worker.
juce::File AppUpdaterImpl::signatureFile() const
{
    return package.getSiblingFile(package.getFileName() + ".sig");
}

void AppUpdaterImpl::removePackageFiles()
{
    if (package.existsAsFile())
        package.deleteFile();
    const auto sig = signatureFile();
    if (sig.existsAsFile())
        sig.deleteFile();
}

void AppUpdaterImpl::install(kt::ThreadWithCallQueue&)
{
    State current;
    {
        // Released before packageProblem(), which takes the lock itself and reads the whole
        // package.
        kt::ReadWriteMutex::ScopedReadLock read(lock);
        current = state;
    }
    // The package is checked again: it lay on disk since it was verified.
    if ((current != ready && current != readyVersionSkipped) || packageProblem().isNotEmpty())
    {
        // A refusal is only logged: the state stays as it is and listeners receive no event.
        CTracer::Instance().Write(CTracer::WARNING, "No verified update to install");
        return;
    }
    kt::ReadWriteMutex::ScopedReadLock read(lock);
    listeners.queue(&IAppUpdater::Listener::onAppUpdaterInstallUpdate, state, version, package, text);
}

void AppUpdaterImpl::onOCHttpRequestFileProgress(OCHttpRequestFile*, double downloadTotal, double downloaded,
                                                 double, double)
{
    // The request reports the total first, the listener expects the downloaded bytes first.
    listeners.queue(&IAppUpdater::Listener::onAppUpdaterDownloadProgressChanged, (long long) downloaded,
                    (long long) downloadTotal);
}
} // namespace oc
