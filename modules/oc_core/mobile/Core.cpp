/*
 * Puts the mobile services together, takes them from start to shut-down, and changes which track
 * source is current. The public switch, add, delete and refresh calls only queue work; the
 * matching Impl methods then run one at a time on the hub's thread, so they may call each other
 * directly. The current source and personal radio live in sharedState, written there and, at
 * shut-down, once that thread has stopped. A station is not played itself: it is first wrapped in
 * a PersonalRadio, and deleting it removes that wrapper.
 */
#include <oc_core/mobile/Core.h>

#include <oc_core/general/FeedEntryPersonalRadio.h>
#include <oc_core/general/FeedEntryPlaylist.h>
#include <oc_core/general/FeedEntryRadio.h>

#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
template <class T>
juce::ReferenceCountedObjectPtr<T> orNew(juce::ReferenceCountedObjectPtr<T> given,
                                         juce::ReferenceCountedObjectPtr<T> (*make)())
{
    return given != nullptr ? given : make();
}
} // namespace

Core::Core(kt::GuiCallQueue* uiQueue, Services services)
    : ui(uiQueue),
      bufferPool(BufferPoolHolder::New()),
      soundCloud(ISoundCloudProvider::New()),
      slideshow(uiQueue, threadPool),
      database(Database::Create(Options::DatabaseFile())),
      mediaRepository(database),
      artistRepository(database),
      trackSourceRepository(database),
      reachability(services.reachability != nullptr ? services.reachability
                                                    : INetworkReachabilityProvider::New()),
      feeds(new FeedsProvider(vote)),
      mixer(orNew(services.mixer, &IAudioMixer::New)),
      environment(orNew(services.environment, &IEnvironmentTracker::New))
{
    artistImageRepository.Init(database);
    radioRepository.Init(database);
    vote.SetNetworkReachabilityService(reachability);
    // The usage tracker notices its stop request only when its waiting loop looks up: a quarter second
    // keeps the hub's shut-down short without waking the tracker often.
    VoteProvider::Schedule schedule;
    schedule.pollMs = 250;
    vote.setSchedule(schedule);
    // Both get a pointer to the hub, so this comes last, when every member has been made.
    playlistController.SetCore(this);
    feeds->setCore(this);
}

Core::~Core()
{
    shutDown();
}

void Core::start()
{
    started = true;
    reachability->Start();
    thread.start(this);
}

void Core::shutDown()
{
    // The hub's thread first, so no switch runs while the rest goes.
    thread.stop(true);

    // The current track source uses the mixer and posts to the user-interface queue: it stops here, on the
    // message thread, while both still exist.
    SharedState last;
    {
        // The state is copied and emptied under the lock, but the source is stopped after it, so
        // stop() does not run while the lock is held.
        kt::ConcurrentState<SharedState>::WriteAccess access(sharedState);
        last = *access;
        *access = {};
    }
    if (last.trackSource != nullptr)
        last.trackSource->stop();
    last = {};

    playlistController.Close();
    slideshow.Close();
    feeds->close();
    ui->flush();

    // These are all closed before the first is stopped; feeds was closed above. Without start()
    // none of them was started, so there is nothing here to undo.
    if (started)
    {
        soundCloud->Close();
        vote.Close();
        reachability->Close();
        soundCloud->Stop();
        vote.Stop();
        feeds->stop();
        reachability->Stop();
    }

    // Work on one queue may post to the other, so the loop ends only when both return false in the
    // same pass. While audio returns true, ui is not asked; a true from ui sends the loop back to
    // audio.
    while (audio.synchronize() || ui->synchronize())
    {
    }
    audio.close();
    mixer = nullptr;
}

void Core::threadInit()
{
    soundCloud->Start();
    vote.Start();
    feeds->start();
}

bool Core::threadIdle()
{
    return thread.interruptionPoint();
}

// Registers first and reads the state afterwards, so a switch between the two is not missed,
// though the listener may then hear of the same source twice.
void Core::addListener(ICore::Listener* listener, kt::CallQueue& queue)
{
    listeners.add(listener, queue);
    const auto current = sharedState.get();
    listeners.queue1(listener, &ICore::Listener::onCurrentTrackSourceChanged, current.trackSource);
    listeners.queue1(listener, &ICore::Listener::onCurrentPersonalRadioChanged, current.personalRadio);
}

void Core::removeListener(ICore::Listener* listener)
{
    listeners.remove(listener);
}

void Core::switchTrackSource(Radio::Ptr radio, bool play)
{
    thread.queuef([this, radio, play] { switchTrackSourceRadioImpl(radio, play); });
}

void Core::switchTrackSource(PersonalRadio::Ptr radio, bool play)
{
    thread.queuef([this, radio, play] { switchPersonalRadioImpl(radio, play); });
}

void Core::switchTrackSource(PersonalPlaylist::Ptr playlist, bool play)
{
    thread.queuef([this, playlist, play] { switchPersonalPlaylistImpl(playlist, play); });
}

void Core::addRadio(PersonalRadio::Ptr radio)
{
    thread.queuef([this, radio] { addRadioImpl(radio); });
}

void Core::deleteTrackSource(ITrackSource::Ptr source)
{
    thread.queuef([this, source] { deleteTrackSourceImpl(source); });
}

void Core::deleteRadio(Radio::Ptr radio)
{
    thread.queuef([this, radio] { deleteRadioImpl(radio); });
}

void Core::refreshRadios(FeedEntryLookup::Ptr lookup)
{
    thread.queuef([this, lookup] { refreshRadiosImpl(lookup); });
}

// Picks the target by the entry's type, then checks its class; a mismatch or another type is left
// alone. A station takes deleteRadio(), which looks up its wrapper first.
void Core::deleteFeedEntry(FeedEntry::Ptr entry)
{
    if (entry == nullptr)
        return;
    switch (entry->Type())
    {
        case FeedEntry::eRadio:
            if (auto* station = dynamic_cast<FeedEntryRadio*>(entry.get()))
                deleteRadio(station->EntryRadio());
            break;
        case FeedEntry::ePersonalRadio:
            if (auto* radio = dynamic_cast<FeedEntryPersonalRadio*>(entry.get()))
                deleteTrackSource(radio->EntryPersonalRadio());
            break;
        case FeedEntry::ePlaylist:
            if (auto* playlist = dynamic_cast<FeedEntryPlaylist*>(entry.get()))
                deleteTrackSource(playlist->EntryPlaylist());
            break;
        default:
            break;
    }
}

// Needs a radio that is not null. The row's id is copied into the caller's object, so both name
// the same row afterwards.
Radio::Ptr Core::storedStation(const Radio::Ptr& radio)
{
    auto stored = radioRepository.getStored(*radio);
    if (stored == nullptr)
    {
        stored = radio;
        radioRepository.InsertOrUpdate(stored);
    }
    radio->setID(stored->getID());
    return stored;
}

void Core::switchTrackSourceRadioImpl(Radio::Ptr radio, bool play)
{
    if (radio == nullptr)
    {
        switchPersonalRadioImpl(nullptr, play);
        return;
    }
    const auto station = storedStation(radio);
    auto wrapper =
        trackSourceRepository.getPersonalRadioByRadioSource(station->getID(), IRadioSource::eRadio);
    if (wrapper == nullptr)
    {
        // A station without a wrapper gets one, which goes to the feeds before the switch below
        // records its trackSourceID().
        wrapper = PersonalRadio::forStation(station);
        addRadioImpl(wrapper);
    }
    else if (auto current = sharedState.get().personalRadio;
             current != nullptr && current->trackSourceID() == wrapper->trackSourceID())
    {
        // The station already plays: the stored copy read just now must not restart it.
        wrapper = current;
    }
    switchPersonalRadioImpl(wrapper, play);
}

// Exchanges source and radio under one lock, so a reader sees them change together, and does the
// rest outside it. Objects are compared, not ids: the same object again is only announced, and
// play is then ignored.
void Core::switchPersonalRadioImpl(PersonalRadio::Ptr radio, bool play)
{
    ITrackSource::Ptr old;
    {
        kt::ConcurrentState<SharedState>::WriteAccess access(sharedState);
        old = access->trackSource;
        access->personalRadio = radio;
        access->trackSource = radio;
    }
    if (old.get() != radio.get())
    {
        if (old != nullptr)
            old->stop();
        if (radio != nullptr)
        {
            radio->setBufferPool(bufferPool);
            radio->setMixer(mixer.get());
            radio->setNetworkReachabilityService(reachability.get());
            radio->setEnvironmentTracker(environment.get());
            radio->start(play);
            radio->lastActivity(juce::Time::getCurrentTime());
        }
        TrackSourceRepository::storeCurrentTrackSourceID(*database,
                                                         radio != nullptr ? radio->trackSourceID() : 0);
    }
    announce(radio, radio);
}

// Works as for a radio, but the personal radio becomes null. A null playlist leaves no current
// source, and id 0 is stored.
void Core::switchPersonalPlaylistImpl(PersonalPlaylist::Ptr playlist, bool play)
{
    ITrackSource::Ptr old;
    {
        kt::ConcurrentState<SharedState>::WriteAccess access(sharedState);
        old = access->trackSource;
        access->trackSource = playlist;
        access->personalRadio = nullptr;
    }
    if (old.get() != playlist.get())
    {
        if (old != nullptr)
            old->stop();
        if (playlist != nullptr)
        {
            playlist->setBufferPool(bufferPool);
            playlist->setMixer(mixer.get());
            playlist->lastActivity(juce::Time::getCurrentTime());
            playlist->start(play);
        }
        TrackSourceRepository::storeCurrentTrackSourceID(*database,
                                                         playlist != nullptr ? playlist->trackSourceID() : 0);
    }
    announce(playlist, nullptr);
}

void Core::announce(ITrackSource::Ptr source, PersonalRadio::Ptr radio)
{
    listeners.queue(&ICore::Listener::onCurrentTrackSourceChanged, source);
    listeners.queue(&ICore::Listener::onCurrentPersonalRadioChanged, radio);
}

void Core::addRadioImpl(PersonalRadio::Ptr radio)
{
    feeds->insertOrUpdateSynchronous(radio);
}

// Ids are compared because deleteRadioImpl() passes an object read from the repository: with id 7
// playing and another copy of id 7 passed, the pointers differ but the same source is meant. It is
// then stopped first, and the playing object itself goes to the feeds.
void Core::deleteTrackSourceImpl(ITrackSource::Ptr source)
{
    if (source == nullptr)
        return;
    const auto current = sharedState.get().trackSource;
    if (current != nullptr && current->trackSourceID() == source->trackSourceID())
    {
        source = current;
        switchPersonalRadioImpl(nullptr, false);
    }
    feeds->deleteTrackSource(source);
}

// Finds the local id, then the wrapper. A station with id 0 and server id 500, stored in row 12,
// gives id 12; with no row the id stays 0 and nothing happens. Unlike storedStation(), it stores
// nothing.
void Core::deleteRadioImpl(Radio::Ptr radio)
{
    if (radio == nullptr)
        return;
    auto id = radio->getID();
    if (id == 0 && radio->getServerID() != 0)
        if (auto stored = radioRepository.getByServerID(radio->getServerID()))
            id = stored->getID();
    if (id == 0)
        return;
    if (auto wrapper = trackSourceRepository.getPersonalRadioByRadioSource(id, IRadioSource::eRadio))
        deleteTrackSourceImpl(wrapper);
}

void Core::refreshRadiosImpl(FeedEntryLookup::Ptr lookup)
{
    feeds->Refresh(lookup);
}
} // namespace oc
