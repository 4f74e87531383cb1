/*
 * Turns user commands and library events into sources for the mixer, and follows what the mixer
 * reports back. A command goes through handToMixer(), which notes the requested stream;
 * OnCurrentStreamChanged() later makes it the current one, saves the play status of the old track
 * and lets refreshNextStreamImpl() prepare the following track. A track of another source takes a
 * detour: the library activates that source, and its announcement starts playback. The mutex
 * guards the current, next and requested streams, while the remaining state relies on events
 * arriving on the one queue.
 */
#include <oc_engine/core/TransportImpl.h>

#include <oc_core/audio/IAudioSource.h>
#include <oc_data/personal/OVPlaylist.h>

#include <algorithm>

namespace oc
{
namespace
{
// Streams report their position once a second: enough for the resume point and the play status.
constexpr float reportInterval = 1.0f;
// A user's pick: the old track stops at once, the new one fades in.
constexpr float pickFadeIn = 0.5f;
constexpr float pickFadeOut = 0.0f;

// updatePlayStatus() moves a medium up through these values and does not lower one.
constexpr int statusStarted = 1;
constexpr int statusPlayed = 2;

bool contains(const ILibrary::TrackRefs& refs, const ITrackRef::Ptr& ref)
{
    return std::find(refs.begin(), refs.end(), ref) != refs.end();
}

// The list hands out its entries as const while its read lock is held; a counted reference keeps one alive
// after the lock is left.
ITrackRef::Ptr refOf(const TrackRef* entry)
{
    return ITrackRef::Ptr(const_cast<TrackRef*>(entry));
}

bool hasMedium(const ITrackRef::Ptr& ref)
{
    return ref != nullptr && ref->getITrackMedia() != nullptr;
}
} // namespace

ITransport::Ptr Transport::New(kt::CallQueue& queue, ILibrary& library, IAudioMixer& mixer,
                               IEnvironmentTracker& tracker, BufferPoolHolder& pool)
{
    return new TransportImpl(queue, library, mixer, tracker, pool);
}

TransportImpl::TransportImpl(kt::CallQueue& q, ILibrary& lib, IAudioMixer& m, IEnvironmentTracker& t,
                             BufferPoolHolder& p)
    : queue(q), library(lib), mixer(m), tracker(t), pool(p)
{
    library.addListener(this, queue);
    mixer.AddListener(this, &queue);
    tracker.addListener(this, &queue);
    // Tells close() that there is something to unregister, so the destructor can call it again
    // without harm.
    registered = true;
}

TransportImpl::~TransportImpl()
{
    close();
}

void TransportImpl::addListener(ITransport::Listener* listener, kt::CallQueue& listenerQueue)
{
    const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    listeners.add(listener, listenerQueue);
    listeners.queue1(listener, &ITransport::Listener::onTransportNextStreamChanged, currentStream,
                     nextStream);
}

void TransportImpl::removeListener(ITransport::Listener* listener)
{
    listeners.remove(listener);
}

void TransportImpl::close()
{
    if (registered)
    {
        tracker.removeListener(this);
        library.removeListener(this);
        mixer.RemoveListener(this);
        registered = false;
    }
    unwatch();
    currentTrackSource = nullptr;
    currentTrackList = nullptr;
    isLive = false;
    IAudioStream2::Ptr oldCurrent, oldNext;
    {
        // The write lock covers just the exchange of pointers; the two locals carry the old
        // streams out of it.
        const kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
        oldCurrent = std::move(currentStream);
        oldNext = std::move(nextStream);
        currentStream = nullptr;
        nextStream = nullptr;
        requestedStream = nullptr;
        requestPending = false;
    }
    // The streams are released outside the lock: their destructors join workers.
}

IAudioStream2::Ptr TransportImpl::newStream(ITrackRef::Ptr ref)
{
    return IAudioStream2::New(ref, pool.getPool(), reportInterval);
}

// The request is noted before the mixer is called, so its report cannot overtake the note. A null
// source counts as a request too: it means that nothing is to play.
void TransportImpl::handToMixer(IAudioSource::Ptr source, float fadeIn, float fadeOut)
{
    {
        const kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
        requestedStream = source != nullptr ? source->getStream() : nullptr;
        requestPending = true;
    }
    mixer.SetCurrentSource(source, fadeIn, fadeOut);
}

// Example: track A plays and the user picks B. Until the mixer reports B, getCurrentStream() still
// gives A, but this gives B; after a request for nothing it gives null.
IAudioStream2::Ptr TransportImpl::getComingStream()
{
    const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    return requestPending ? requestedStream : currentStream;
}

IAudioSource::Ptr TransportImpl::newSource(IAudioStream2::Ptr stream)
{
    // No stream gives no source, which lets callers pass the result straight to handToMixer().
    if (stream == nullptr)
        return nullptr;
    return IAudioSource::New(stream, ITransport::Ptr(this));
}

// A null reference empties the mixer. With play false the mixer's play state is left alone, so a
// replacement track goes on playing or stays paused as before.
void TransportImpl::setCurrentTrackRef(ITrackRef::Ptr ref, float fadeIn, float fadeOut, bool play)
{
    if (ref != nullptr)
    {
        OVTrackSource::Ptr owner;
        if (auto list = ref->getITrackList())
            owner = list->getOwner();
        if (owner != currentTrackSource)
        {
            // Another source: the library activates it first, and playback starts with its announcement.
            auto source = newSource(newStream(ref));
            // The new source travels with the activation and comes back in
            // onLibraryTrackSourceActivated(), which hands it over with the fades of a user's pick
            // instead of those given here.
            library.setActive(owner, true, source, false, true);
            return;
        }
    }
    IAudioSource::Ptr source;
    if (ref != nullptr)
        source = newSource(newStream(ref));
    handToMixer(source, fadeIn, fadeOut);
    if (ref != nullptr && play)
        mixer.SetPlay(true);
}

// Uses the stream already prepared as next, if there is one. Otherwise wrap decides whether to
// begin again at the first track or do nothing.
void TransportImpl::playNext(bool wrap)
{
    if (auto next = getNextStream())
    {
        handToMixer(newSource(next), pickFadeIn, pickFadeOut);
        mixer.SetPlay(true);
        return;
    }
    if (!wrap || currentTrackList == nullptr)
        return;
    ITrackRef::Ptr first;
    {
        const auto state = currentTrackList->getState();
        const kt::ReadWriteMutex::ScopedReadLock lock(state.lock);
        if (!state.state.tracks.empty())
            first = refOf(&state.state.tracks.front());
    }
    if (first != nullptr)
        setCurrentTrackRef(first, pickFadeIn, pickFadeOut, true);
}

void TransportImpl::playPrevious()
{
    if (currentTrackList == nullptr)
        return;
    if (auto previous = getPreviousTrackRef(getCurrentTrackRef()))
        setCurrentTrackRef(previous, pickFadeIn, pickFadeOut, true);
}

void TransportImpl::setPlay(bool play)
{
    // Live playback is switched directly even before a stream is reported. With nothing loaded,
    // play starts the list through playNext(true), and pause has nothing to act on.
    if (isLive || getCurrentStream() != nullptr)
        mixer.SetPlay(play);
    else if (play)
        playNext(true);
}

void TransportImpl::togglePlay()
{
    if (currentTrackList == nullptr)
        return;
    // During an interruption playbackOnPlay may still be true, and toggling it would pause; the
    // user's press is taken as a wish to resume.
    if (interrupted)
        setPlay(true);
    else
        setPlay(!playbackOnPlay);
}

// Goes through the library so that its other listeners, such as the stream manager, also learn
// that no source is active. The announcement then empties the mixer.
void TransportImpl::stop()
{
    // play = true as the library expects it for a deactivation; with no source it plays nothing.
    library.setActive(OVTrackSource::Ptr(), true, IAudioSource::Ptr(), false, false);
}

IAudioStream2::Ptr TransportImpl::getCurrentStream()
{
    const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    return currentStream;
}

IAudioStream2::Ptr TransportImpl::getNextStream()
{
    const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
    return nextStream;
}

// Without a stream that names a track, the first entry of the list stands in, so playPrevious()
// has a starting point.
ITrackRef::Ptr TransportImpl::getCurrentTrackRef()
{
    if (auto stream = getCurrentStream())
        if (auto ref = stream->getITrackRef())
            return ref;
    if (currentTrackList == nullptr)
        return nullptr;
    const auto state = currentTrackList->getState();
    const kt::ReadWriteMutex::ScopedReadLock lock(state.lock);
    if (state.state.tracks.empty())
        return nullptr;
    return refOf(&state.state.tracks.front());
}

ITrackRef::Ptr TransportImpl::getNextTrackRef(ITrackRef::Ptr ref)
{
    if (currentTrackList == nullptr || ref == nullptr)
        return nullptr;
    const auto state = currentTrackList->getState();
    const kt::ReadWriteMutex::ScopedReadLock lock(state.lock);
    bool found = false;
    for (const auto& entry : state.state.tracks)
    {
        if (found)
            return refOf(&entry);
        // Set after the test above, so the entry after the match is returned: in A, B, C, asking
        // for B gives C, and asking for C gives null. Entries are compared by address, not by the
        // recording they hold.
        found = (&entry == ref.get());
    }
    return nullptr;
}

ITrackRef::Ptr TransportImpl::getPreviousTrackRef(ITrackRef::Ptr ref)
{
    if (currentTrackList == nullptr || ref == nullptr)
        return nullptr;
    const auto state = currentTrackList->getState();
    const kt::ReadWriteMutex::ScopedReadLock lock(state.lock);
    const TrackRef* previous = nullptr;
    for (const auto& entry : state.state.tracks)
    {
        // For the first entry previous is still null, so the result is null and playPrevious()
        // does nothing.
        if (&entry == ref.get())
            return refOf(previous);
        previous = &entry;
    }
    return nullptr;
}

void TransportImpl::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source,
                                                  TrackList::Ptr list, bool play,
                                                  IAudioSource::Ptr audioSource, bool live, bool)
{
    currentTrackSource = source;
    currentTrackList = list;
    isLive = live;

    // A source that came with the activation is played as it is. Otherwise a source that is not
    // live resumes its list's current track at the saved frame, and a playlist without one begins
    // at its first entry. A station without one gets a null source here and waits for
    // onLibraryAddTrackRef().
    auto playSource = audioSource;
    if (source != nullptr && !live && audioSource == nullptr && list != nullptr)
    {
        ITrackRef::Ptr ref = list->getCurrentITrackRef();
        juce::int64 resume = ref != nullptr ? list->getCurrentFrame() : 0;
        if (ref == nullptr && source->getKind() == OVPlaylist::nodeKind)
        {
            const auto state = list->getState();
            const kt::ReadWriteMutex::ScopedReadLock lock(state.lock);
            if (!state.state.tracks.empty())
                ref = refOf(&state.state.tracks.front());
        }
        if (hasMedium(ref))
        {
            auto stream = newStream(ref);
            if (resume != 0)
                stream->setPlayPos(resume);
            playSource = newSource(stream);
        }
    }
    handToMixer(playSource, pickFadeIn, pickFadeOut);
    mixer.SetPlay(play);
}

void TransportImpl::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    if (source == nullptr || source != currentTrackSource)
        return;
    // Cleared before the library is told, so nothing here refers to the removed source while the
    // deactivation is on its way.
    currentTrackSource = nullptr;
    currentTrackList = nullptr;
    handToMixer(nullptr, pickFadeIn, pickFadeOut);
    mixer.SetPlay(playbackOnPlay);
    library.setActive(IOVNode::Ptr(), false, false, false);
}

void TransportImpl::onLibraryAddTrackRef(ITrackRef::Ptr ref)
{
    if (ref == nullptr || currentTrackList == nullptr || ref->getITrackList().get() != currentTrackList.get())
        return;
    // The new entry may be the one that follows the current track.
    refreshNextStreamImpl();
    // What the transport has handed the mixer counts before the mixer reports it: a track picked a moment
    // ago must not give way to the recording.
    if (getComingStream() == nullptr && hasMedium(ref))
    {
        // A station's first recording plays as soon as the recorder has added it.
        handToMixer(newSource(newStream(ref)), pickFadeIn, pickFadeOut);
        mixer.SetPlay(playbackOnPlay);
    }
}

void TransportImpl::onLibraryWantRemoveTrackRefs(ILibrary::TrackRefs refs)
{
    if (currentTrackList != nullptr)
    {
        auto stream = getCurrentStream();
        auto playing = stream != nullptr ? stream->getITrackRef() : nullptr;
        if (playing != nullptr && contains(refs, playing))
        {
            // The tracks are still in the list during this first phase, so the search can walk
            // past those about to go. Example: with A, B, C, D, B playing and B and C to be
            // removed, D takes over; without a later survivor the mixer gets null.
            auto next = getNextTrackRef(playing);
            while (next != nullptr && contains(refs, next))
                next = getNextTrackRef(next);
            setCurrentTrackRef(next, pickFadeIn, pickFadeOut, false);
        }
    }
    // Always answer the first phase, or the references would never be deleted.
    library.deleteTrackRefsFromPlaylist(refs);
}

void TransportImpl::unwatch()
{
    if (watchedStream != nullptr)
        watchedStream->removeListener(this);
    watchedStream = nullptr;
    watchedTrackRef = nullptr;
    // Zeroed so that the next track is not judged by the old position. A rate of 0 also makes
    // updatePlayStatus() do nothing until OnPrepared() has supplied the real one.
    inSample = outSample = sampleRate = position = 0;
}

void TransportImpl::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    if (watchedStream != nullptr)
    {
        watchedStream->removeListener(this);
        // Has to happen before unwatch(), which clears the position and the sample range used
        // here.
        if (watchedTrackRef != nullptr)
            if (auto medium = watchedTrackRef->getITrackMedia())
                updatePlayStatus(library, medium, position, inSample, outSample, sampleRate);
    }
    unwatch();
    watchedStream = stream;
    // Keeps the old stream alive until the method returns, so that it is not destroyed under the
    // lock.
    IAudioStream2::Ptr old;
    {
        const kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
        old = std::move(currentStream);
        currentStream = stream;
        // A late report for an earlier stream must not settle the request. Example: after quick
        // picks of B and C, the report of B leaves C pending.
        if (requestPending && stream == requestedStream)
        {
            requestPending = false;
            requestedStream = nullptr;
        }
    }
    if (stream != nullptr)
    {
        stream->addListener(this, &queue);
        watchedTrackRef = stream->getITrackRef();
    }
    updateCurrentlyPlaying(0);
    refreshNextStreamImpl();
}

void TransportImpl::OnPlayChanged(bool play)
{
    playbackOnPlay = play;
    interrupted = false;
}

void TransportImpl::OnAudioMixerInterruptionStateChanged(bool flag)
{
    interrupted = flag;
}

void TransportImpl::OnAudioMixerDeviceError(juce::String)
{
    mixer.SetPlay(false);
    mixer.StopDevice();
}

void TransportImpl::OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame)
{
    // Reports of a previous stream may still be waiting in the queue after a change, and their
    // frames belong to another track.
    if (stream == watchedStream)
        position = frame;
}

void TransportImpl::OnPrepared(IAudioStream2::Ptr stream, juce::int64 in, juce::int64 out, juce::int64,
                               long rate)
{
    if (stream != watchedStream)
        return;
    inSample = in;
    outSample = out;
    sampleRate = rate;
}

void TransportImpl::onForegroundStatusChanged(bool flag)
{
    foreground = flag;
}

// Finds the track after the current one and keeps the prepared stream if it is already for that
// track, which saves building it again. Without a current stream or a following track, the next
// stream becomes null.
void TransportImpl::refreshNextStreamImpl()
{
    IAudioStream2::Ptr current, next;
    {
        const kt::ReadWriteMutex::ScopedReadLock lock(mutex);
        current = currentStream;
        next = nextStream;
    }
    IAudioStream2::Ptr wanted;
    if (current != nullptr)
    {
        if (auto ref = getNextTrackRef(current->getITrackRef()))
            wanted = (next != nullptr && next->getITrackRef() == ref) ? next : newStream(ref);
    }
    IAudioStream2::Ptr replaced;
    if (wanted != next)
    {
        const kt::ReadWriteMutex::ScopedWriteLock lock(mutex);
        replaced = std::move(nextStream);
        nextStream = wanted;
    }
    // The mixer's source registers with the next stream's medium on the audio thread.
    kt::ListenersBase::reserveForRegistrations();
    // Sent even when the next stream stayed the same, because the current one may have changed.
    listeners.queue(&ITransport::Listener::onTransportNextStreamChanged, current, wanted);
}

void TransportImpl::updateCurrentlyPlaying(juce::int64 frame)
{
    if (!isLive && currentTrackList != nullptr && watchedTrackRef != nullptr)
        library.updateCurrentlyPlaying(watchedTrackRef, frame, currentTrackList);
}

// Judges how much was heard from the in point on, in seconds. Nothing is recorded for a position
// before the in point or an unknown rate.
void TransportImpl::updatePlayStatus(ILibrary& library, ITrackMedia::Ptr medium, juce::int64 position,
                                     juce::int64 in, juce::int64 out, juce::int64 rate)
{
    if (medium == nullptr || position < in || rate <= 0)
        return;
    const double seconds = double(position - in) / double(rate);
    int status = medium->getPlayStatus();
    // The 90 second rule matters for tracks longer than three minutes, where half the length comes
    // later.
    if (status != statusPlayed && seconds >= 90.0)
    {
        library.updateTrackMediaPlayStatus(medium, statusPlayed);
        return;
    }
    if (status != statusStarted && status != statusPlayed && seconds >= 3.0)
    {
        library.updateTrackMediaPlayStatus(medium, statusStarted);
        status = statusStarted;
    }
    // Half the length is enough for short tracks. Example at a rate of 44100: of a 10 second
    // track, 132300 frames (3 seconds) give started and 220500 (5 seconds) give played. A 4 second
    // track left after 2.5 seconds becomes played without having been started. An empty range is
    // skipped, as half of nothing would count at once.
    if (out - in > 0 && status != statusPlayed && seconds >= double(out - in) / double(rate) * 0.5)
        library.updateTrackMediaPlayStatus(medium, statusPlayed);
}
} // namespace oc
