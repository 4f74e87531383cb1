/*
 * Builds the services that last as long as the core and replaces those bound to one library. The
 * constructor creates mixer, reachability, trackers, sleep timer and navigation; openLibrary()
 * then adds a library with its own transport and stream manager, and closeLibrary() takes them
 * away again. Opening and closing hold the write lock, while addListener() and getLibrary() take
 * the read lock. shutdown() is the orderly end, and the destructor repeats the necessary part for
 * a core that was not shut down.
 */
#include <oc_engine/core/OVCoreImp.h>

#include <oc_engine/core/StreamManager.h>
#include <oc_engine/core/Transport.h>
#include <oc_engine/updater/AppUpdater.h>

#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
// The sleep timer fades playback out over its last minute.
constexpr int sleepFadeSeconds = 60;
} // namespace

IOVCore* IOVCore::New(kt::GuiCallQueue& queue, BufferPoolHolder::Ptr pool,
                      juce::ReferenceCountedObjectPtr<VoteProvider> activityTracker)
{
    return New(queue, std::move(pool), std::move(activityTracker), INetworkReachabilityProvider::New());
}

IOVCore* IOVCore::New(kt::GuiCallQueue& queue, BufferPoolHolder::Ptr pool,
                      juce::ReferenceCountedObjectPtr<VoteProvider> activityTracker,
                      INetworkReachabilityProvider::Ptr reachability)
{
    return new OVCoreImp(queue, std::move(pool), std::move(activityTracker), std::move(reachability));
}

OVCoreImp::OVCoreImp(kt::GuiCallQueue& queue, BufferPoolHolder::Ptr bufferPool,
                     juce::ReferenceCountedObjectPtr<VoteProvider> tracker,
                     INetworkReachabilityProvider::Ptr provider)
    : guiQueue(queue), pool(std::move(bufferPool))
{
    mixer = IAudioMixer::New();
    reachability = provider != nullptr ? provider : INetworkReachabilityProvider::New();
    environmentTracker = IEnvironmentTracker::New();
    activityTracker = std::move(tracker);
    sleepTimer = new SleepTimerProvider(*mixer, sleepFadeSeconds);
    updater = AppUpdater::New();
    navigation = Navigation::New();
    navigation->start();
    if (activityTracker != nullptr)
    {
        // The tracker gets the reachability service before that service starts, so it is connected
        // when reporting begins.
        activityTracker->SetNetworkReachabilityService(reachability);
        activityTracker->Start();
    }
    reachability->Start();
}

OVCoreImp::~OVCoreImp()
{
    // Both end with their library; without a shutdown they must still go before it.
    closeServices();
    // Users go before what they refer to: the sleep timer, stream manager and transport hold bare
    // references to the mixer or other services released further down.
    sleepTimer = nullptr;
    streamManager = nullptr;
    transport = nullptr;
    reachability = nullptr;
    if (navigation != nullptr)
        navigation->stop();
    navigation = nullptr;
    environmentTracker = nullptr;
    mixer = nullptr;
    updater = nullptr;
    activityTracker = nullptr;
    pool = nullptr;
    library = nullptr;
}

void OVCoreImp::addListener(Listener* listener, kt::CallQueue& queue)
{
    // The read lock keeps openLibrary() and closeLibrary() out between registration and the first
    // message, which carries null when no library is open.
    const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    listeners.add(listener, queue);
    listeners.queue1(listener, &Listener::onCoreLibraryLoaded, ILibrary::Ptr(library.get()));
}

void OVCoreImp::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void OVCoreImp::showTrimDialog(TrackRef::Ptr ref)
{
    listeners.queue(&Listener::onCoreShowTrimDialog, ref);
}

void OVCoreImp::showTrackExportDialog(std::vector<ITrackRef::Ptr> refs, juce::String text)
{
    listeners.queue(&Listener::onCoreShowTrackExportDialog, refs, text);
}

Library::Ptr OVCoreImp::getLibrary()
{
    const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    return library;
}

// May run repeatedly: transport is null after the first call, and a second stop() of the stream
// manager returns at once.
void OVCoreImp::closeServices()
{
    if (transport != nullptr)
    {
        transport->close();
        transport = nullptr;
        // The playing stream reads a recording of the library that goes.
        if (mixer != nullptr)
            mixer->SetCurrentSource(nullptr, 0.0f, 0.0f);
    }
    if (streamManager != nullptr)
        streamManager->stop();
}

void OVCoreImp::openLibrary(juce::String databasePath)
{
    const kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
    // Transport and the stream manager hold only references to their library: they end before it is replaced.
    closeServices();
    auto opened = Library::New(databasePath, *activityTracker);
    transport = Transport::New(guiQueue, *opened, *mixer, *environmentTracker, *pool);
    streamManager = StreamManager::New(*opened, *mixer, *reachability, *environmentTracker);
    streamManager->start(Options::MonitorStreaming());
    listeners.queue(&Listener::onCoreLibraryLoaded, ILibrary::Ptr(opened.get()));
    library = opened;
}

void OVCoreImp::closeLibrary()
{
    const kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
    if (library == nullptr)
        return;
    closeServices();
    // Listeners are told with a null library before the core drops its own reference.
    listeners.queue(&Listener::onCoreLibraryLoaded, ILibrary::Ptr());
    library = nullptr;
}

void OVCoreImp::shutdown()
{
    if (sleepTimer != nullptr)
        sleepTimer->setSleepTimer(juce::Time::getCurrentTime(), 0);
    if (reachability != nullptr)
        reachability->Stop();
    if (navigation != nullptr)
        navigation->stop();
    if (transport != nullptr)
    {
        transport->close();
        transport = nullptr;
    }
    // The first flush runs calls still waiting on the GUI queue while the library is open, the
    // second those that closing added. Both happen outside the mutex, because a flushed call may
    // use getLibrary(), which locks it.
    guiQueue.flush();
    closeLibrary();
    guiQueue.flush();
}
} // namespace oc
