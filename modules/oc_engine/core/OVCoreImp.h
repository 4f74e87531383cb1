/*
 * Declares the core object that owns the engine's services and hands them out to the user
 * interface. Most services live from constructor to destructor, whereas library, transport and
 * stream manager change with the open library. The mutex covers that change, and listeners learn
 * of it through onCoreLibraryLoaded.
 */
#pragma once

#include <oc_engine/core/IOVCore.h>
#include <oc_engine/public/Library.h>

#include <oc_core/audio/SleepTimerProvider.h>
#include <oc_core/providers/VoteProvider.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_core/containers/LeakChecked.h>

namespace oc
{
class OVCoreImp : public OVCore, public kt::LeakChecked<OVCoreImp>
{
public:
    OVCoreImp(kt::GuiCallQueue& queue, BufferPoolHolder::Ptr pool,
              juce::ReferenceCountedObjectPtr<VoteProvider> tracker,
              INetworkReachabilityProvider::Ptr reachability);
    ~OVCoreImp() override;
    OVCoreImp(const OVCoreImp&) = delete;
    OVCoreImp& operator=(const OVCoreImp&) = delete;

    // The getters below that return bare pointers add no reference. Transport and stream manager
    // are replaced by openLibrary(), so a pointer kept across that call may dangle; transport is
    // also null while no library is open.
    INavigation* getNavigation() override { return navigation.get(); }
    ITransport* getTransport() override { return transport.get(); }
    IAudioMixer* getIMixer() override { return mixer.get(); }
    BufferPoolHolder::Ptr getBufferPool() override { return pool; }
    IStreamManager* getIStreamManager() override { return streamManager.get(); }
    IEnvironmentTracker* getIEnvironmentTracker() override { return environmentTracker.get(); }
    INetworkReachabilityProvider* getINetworkReachabilityProvider() override { return reachability.get(); }
    VoteProvider* getActivityTracker() override { return activityTracker.get(); }
    SleepTimerProvider* getSleepTimerProvider() override { return sleepTimer.get(); }
    IAppUpdater* getAppUpdater() override { return updater.get(); }
    void addListener(Listener* listener, kt::CallQueue& queue) override;
    void removeListener(Listener* listener) override;
    void showTrimDialog(TrackRef::Ptr ref) override;
    void showTrackExportDialog(std::vector<ITrackRef::Ptr> refs, juce::String text) override;
    void openLibrary(juce::String databasePath) override;
    void closeLibrary() override;
    void shutdown() override;

    /** The open library, null when none. */
    Library::Ptr getLibrary();

private:
    /** Ends transport and the stream manager of the open library; both keep only references to it. */
    void closeServices();

    // Held for writing during the whole of openLibrary() and of closeLibrary() and for reading by
    // getLibrary() and addListener(). It is not to be held when calling those two.
    kt::ReadWriteMutex mutex;
    kt::Listeners<Listener> listeners;
    Library::Ptr library;
    // Not owned: the queue must outlive the core, since transport receives its events there and
    // shutdown() flushes it.
    kt::GuiCallQueue& guiQueue;
    BufferPoolHolder::Ptr pool;
    IAudioMixer::Ptr mixer;
    ITransport::Ptr transport;
    INetworkReachabilityProvider::Ptr reachability;
    IEnvironmentTracker::Ptr environmentTracker;
    IStreamManager::Ptr streamManager;
    juce::ReferenceCountedObjectPtr<VoteProvider> activityTracker;
    juce::ReferenceCountedObjectPtr<SleepTimerProvider> sleepTimer;
    IAppUpdater::Ptr updater;
    INavigation::Ptr navigation;
};
} // namespace oc
