#pragma once

#include <oc_engine/core/INavigation.h>
#include <oc_engine/core/IStreamManager.h>
#include <oc_engine/public/ILibrary.h>
#include <oc_engine/updater/IAppUpdater.h>

#include <oc_basics/audio/BufferPoolHolder.h>
#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>
#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/ITransport.h>
#include <oc_data/tracks/TrackRef.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

#include <vector>

namespace oc
{
class SleepTimerProvider;
class VoteProvider;

/** The one object through which the user interface reaches the engine: it owns the long-lived services,
    opens and closes the library together with transport and the stream manager, and shuts them down in
    order. Its operations run on the message thread. */
class IOVCore
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** library is null after closeLibrary. */
        virtual void onCoreLibraryLoaded(ILibrary::Ptr library) {}
        virtual void onCoreShowTrimDialog(TrackRef::Ptr ref) {}
        virtual void onCoreShowTrackExportDialog(std::vector<ITrackRef::Ptr> refs, juce::String text) {}
    };

    virtual ~IOVCore() = default;

    virtual INavigation* getNavigation() = 0;
    /** Null while no library is open. */
    virtual ITransport* getTransport() = 0;
    virtual IAudioMixer* getIMixer() = 0;
    virtual BufferPoolHolder::Ptr getBufferPool() = 0;
    /** Null before the first library is opened. */
    virtual IStreamManager* getIStreamManager() = 0;
    virtual IEnvironmentTracker* getIEnvironmentTracker() = 0;
    virtual INetworkReachabilityProvider* getINetworkReachabilityProvider() = 0;
    virtual VoteProvider* getActivityTracker() = 0;
    virtual SleepTimerProvider* getSleepTimerProvider() = 0;
    virtual IAppUpdater* getAppUpdater() = 0;
    /** The listener at once hears of the open library (or null). [[ any_thread ]] */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removeListener(Listener* listener) = 0;
    virtual void showTrimDialog(TrackRef::Ptr ref) = 0;
    virtual void showTrackExportDialog(std::vector<ITrackRef::Ptr> refs, juce::String text) = 0;
    /** Closes an open library with its transport and stream manager first. */
    virtual void openLibrary(juce::String databasePath) = 0;
    virtual void closeLibrary() = 0;
    /** Ends every service in order; the core may then be destroyed. */
    virtual void shutdown() = 0;

    /** The core with the platform's reachability monitor. [[ message_thread ]] */
    static IOVCore* New(kt::GuiCallQueue& queue, BufferPoolHolder::Ptr pool,
                        juce::ReferenceCountedObjectPtr<VoteProvider> activityTracker);
    /** The same on a given reachability provider (tests pass one on a fake monitor). [[ message_thread ]] */
    static IOVCore* New(kt::GuiCallQueue& queue, BufferPoolHolder::Ptr pool,
                        juce::ReferenceCountedObjectPtr<VoteProvider> activityTracker,
                        INetworkReachabilityProvider::Ptr reachability);
};

/** The base of the core's implementation. */
class OVCore : public IOVCore
{
};
} // namespace oc
