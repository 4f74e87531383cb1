#pragma once

#include <oc_engine/updater/AppUpdater.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/http/OCHttpRequestFile.h>

#include <memory>

namespace oc
{
/** The updater: every check, download and verification runs on the worker "App Updater".

    A package counts as ready only when its MD5 digest matches the description and a detached Ed25519
    signature (".sig" on the download URL's path) verifies against the configured public key, so that whoever
    can change the description or the download cannot hand the user a package of their own. */
class AppUpdaterImpl : public AppUpdater,
                       private kt::ThreadWithCallQueue::EntryPoints,
                       private OCHttpRequestFile::Listener
{
public:
    AppUpdaterImpl();
    ~AppUpdaterImpl() override;

    void addListener(IAppUpdater::Listener* listener, kt::CallQueue& queue) override;
    void removeListener(IAppUpdater::Listener* listener) override;
    bool isAskUserPermitted() override;
    void checkForUpdate() override;
    void downloadAndValidateUpdate() override;
    void performUpdate() override;
    void stop() override;

private:
    void threadInit() override;

    void onOCHttpRequestFileProgress(OCHttpRequestFile* request, double downloadTotal, double downloaded,
                                     double uploadTotal, double uploaded) override;

    /** Queues a step on the worker (started on first use); the step is given the worker it runs on, so
        that it never reads the member that stop() empties. */
    void queueStep(void (AppUpdaterImpl::*step)(kt::ThreadWithCallQueue&));
    void check(kt::ThreadWithCallQueue& thread);
    void download(kt::ThreadWithCallQueue& thread);
    void install(kt::ThreadWithCallQueue& thread);

    /** Sets state and text under the write lock and queues the status to every listener. */
    void announce(State newState, const juce::String& newText);
    void announce(State newState);
    /** [[ worker ]] Empty when the package on disk may be installed, else why not. */
    juce::String packageProblem();
    /** [[ worker ]] Fetches the detached signature beside the package; false when interrupted. */
    bool fetchSignature(kt::ThreadWithCallQueue& thread, const juce::String& url, const juce::File& target);
    /** The package's signature file. */
    juce::File signatureFile() const;
    void removePackageFiles();

    std::unique_ptr<kt::ThreadWithCallQueue> worker;
    juce::CriticalSection workerLock;

    State state = idle;
    juce::String version;
    juce::File package;
    juce::String text;
    kt::ReadWriteMutex lock;
    juce::String downloadUrl;
    juce::String checksum;
    kt::Listeners<IAppUpdater::Listener> listeners;
};
} // namespace oc
