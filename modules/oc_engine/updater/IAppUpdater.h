#pragma once

#include <kt_concurrent/threads/CallQueue.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Finds out whether a newer version is offered, downloads and verifies it, and hands the verified
    package to the user interface. Every event is queued to the listener's own call queue. */
class IAppUpdater : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAppUpdater>;

    enum State
    {
        idle = 0,
        checking = 1,
        updateAvailable = 2,
        updateAvailableVersionSkipped = 3,
        upToDate = 4,
        downloading = 5,
        ready = 6,
        readyVersionSkipped = 7,
        invalidDownload = 8,
        aborted = 9,
        failed = 10
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onAppUpdaterStatusChanged(IAppUpdater::State state, juce::String version,
                                               juce::File package, juce::String text)
        {
        }
        /** Sent only for a package that passed its digest and signature checks. */
        virtual void onAppUpdaterInstallUpdate(IAppUpdater::State state, juce::String version,
                                               juce::File package, juce::String text)
        {
        }
        virtual void onAppUpdaterDownloadProgressChanged(long long downloaded, long long total) {}
    };

    ~IAppUpdater() override = default;

    /** [[ any_thread ]] Adds the listener and queues the current state to it alone. */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;
    /** [[ message_thread ]] True when the user was last asked about an update more than a day ago. */
    virtual bool isAskUserPermitted() = 0;
    /** [[ message_thread ]] Queues a check on the worker. */
    virtual void checkForUpdate() = 0;
    /** [[ message_thread ]] Queues the download and its verification on the worker. */
    virtual void downloadAndValidateUpdate() = 0;
    /** [[ message_thread ]] Queues the hand-over of a ready package to the listeners. */
    virtual void performUpdate() = 0;
    /** [[ message_thread ]] Stops the worker, waiting for it; a later call starts a new one. */
    virtual void stop() = 0;
};
} // namespace oc
