/*
 * Works through scan requests on a single thread. Scan posts ScanImpl, which appends to the
 * waiting list; threadIdle then has ProcessImpl take one request, read its frame index and tell
 * the listeners. The state lock covers the current request and the waiting ones but is not held
 * during the file read, so other threads can go on asking and listening.
 */
#include <oc_core/audio/AudioOutScanner2.h>
#include <oc_core/audio/detail/CurrentThreadPriority.h>

#include <algorithm>
#include <tuple>

namespace oc
{
AudioOutScanner2::AudioOutScanner2() : thread("AudioOutScanner")
{
}

AudioOutScanner2::~AudioOutScanner2()
{
    Stop();
}

void AudioOutScanner2::Start()
{
    if (started)
        return;
    started = true;
    thread.start(this);
}

void AudioOutScanner2::Stop()
{
    thread.stop(true);
}

void AudioOutScanner2::Scan(ITrackMedia::Ptr medium, int request)
{
    {
        const kt::ConcurrentState<State>::ReadAccess s(state);
        if (s->holds(medium, request))
            return;
    }
    thread.queue(&AudioOutScanner2::ScanImpl, this, std::move(medium), request);
}

// Medium and request must both match: while (A, 1024) is being scanned, another (A, 1024) is
// dropped but (A, 2048) is queued.
bool AudioOutScanner2::State::holds(const ITrackMedia::Ptr& m, int r) const
{
    if (medium == m && request == r)
        return true;
    return std::find(waiting.begin(), waiting.end(), std::make_pair(m, r)) != waiting.end();
}

void AudioOutScanner2::AddListener(Listener* listener, kt::CallQueue* queue)
{
    // Access is held to the end, so the medium and the indexes sent belong together. A listener
    // that joins after an index is stored but before ProcessImpl announces it can hear of it
    // twice.
    const kt::ConcurrentState<State>::ReadAccess s(state);
    listeners.add(listener, *queue);
    if (s->medium == nullptr)
        return;
    if (s->propertiesKnown)
        listeners.queue1(listener, &Listener::OnAudioPropertiesChanged, s->medium, s->frameIndex);
    if (s->envelopeIndex->IsNotEmpty())
        listeners.queue1(listener, &Listener::OnAudioEnvelopesChanged, s->medium, s->envelopeIndex);
}

void AudioOutScanner2::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void AudioOutScanner2::threadInit()
{
    setCurrentThreadPriority(0);
}

bool AudioOutScanner2::threadIdle()
{
    // One medium per call: requests that arrive meanwhile join the queue before the next one is taken.
    return ProcessImpl();
}

void AudioOutScanner2::ScanImpl(ITrackMedia::Ptr medium, int request)
{
    // Two streams asking at once may both have passed Scan's check before either request arrived here.
    const kt::ConcurrentState<State>::WriteAccess s(state);
    if (!s->holds(medium, request))
        s->waiting.emplace_back(std::move(medium), request);
}

bool AudioOutScanner2::ProcessImpl()
{
    ITrackMedia::Ptr medium;
    {
        const kt::ConcurrentState<State>::WriteAccess s(state);
        if (s->waiting.empty())
            return false;
        // Leaving the queue and becoming current happen under one lock, so holds() finds the
        // request throughout. The fresh indexes keep a listener that joins now from getting the
        // previous medium's.
        std::tie(s->medium, s->request) = s->waiting.front();
        s->waiting.pop_front();
        s->propertiesKnown = false;
        s->frameIndex = IFrameIndex::New();
        s->envelopeIndex = IEnvelopeIndex::New();
        medium = s->medium;
    }
    // A medium still being written is dropped without an event, so it has to be asked for again
    // once it is finished.
    if (medium->getWritingHasFinished())
    {
        ScanAudioPropertiesImpl();
        if (medium->getLengthInFrames() >= 0)
            listeners.queue(&Listener::OnAudioPropertiesChanged, medium, state.get().frameIndex);
    }
    const kt::ConcurrentState<State>::WriteAccess s(state);
    // Ends the scan as far as holds() is concerned: the same request is accepted again from here
    // on, and AddListener passes nothing on.
    s->medium = nullptr;
    return !s->waiting.empty();
}

// Fills a local index from the side file, for example song.sei next to song.mp3, and stores it
// only when the read has succeeded, so other threads never see a half-read one.
void AudioOutScanner2::ScanAudioPropertiesImpl()
{
    const ITrackMedia::Ptr medium = state.get().medium;
    auto index = IFrameIndex::New();
    const bool read = index->Read(medium->getFile().withFileExtension("sei"));
    // A request arriving meanwhile (an interrupt) no longer replaces this medium: it waits its turn, so
    // what was read is kept.
    if (read && medium->getLengthInFrames() >= 0)
    {
        const kt::ConcurrentState<State>::WriteAccess s(state);
        s->propertiesKnown = true;
        s->frameIndex = index;
    }
}
} // namespace oc
