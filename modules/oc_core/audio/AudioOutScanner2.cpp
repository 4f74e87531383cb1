#include <oc_core/audio/AudioOutScanner2.h>
#include <oc_core/audio/detail/CurrentThreadPriority.h>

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
        if (s->medium == medium && s->request == request)
            return;
    }
    thread.queue(&AudioOutScanner2::ScanImpl, this, std::move(medium), request);
}

void AudioOutScanner2::AddListener(Listener* listener, kt::CallQueue* queue)
{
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
    ProcessImpl();
    return false;
}

void AudioOutScanner2::ScanImpl(ITrackMedia::Ptr medium, int request)
{
    const kt::ConcurrentState<State>::WriteAccess s(state);
    s->medium = std::move(medium);
    s->request = request;
    s->propertiesKnown = false;
    s->frameIndex = IFrameIndex::New();
    s->envelopeIndex = IEnvelopeIndex::New();
}

void AudioOutScanner2::ProcessImpl()
{
    const ITrackMedia::Ptr medium = state.get().medium;
    if (medium != nullptr && medium->getWritingHasFinished())
    {
        ScanAudioPropertiesImpl();
        if (medium->getLengthInFrames() >= 0)
            listeners.queue(&Listener::OnAudioPropertiesChanged, medium, state.get().frameIndex);
    }
    const kt::ConcurrentState<State>::WriteAccess s(state);
    s->medium = nullptr;
}

void AudioOutScanner2::ScanAudioPropertiesImpl()
{
    const ITrackMedia::Ptr medium = state.get().medium;
    auto index = IFrameIndex::New();
    const bool read = index->Read(medium->getFile().withFileExtension("sei"));
    if (read && !thread.interruptionPoint() && medium->getLengthInFrames() >= 0)
    {
        const kt::ConcurrentState<State>::WriteAccess s(state);
        s->propertiesKnown = true;
        s->frameIndex = index;
    }
}
} // namespace oc
