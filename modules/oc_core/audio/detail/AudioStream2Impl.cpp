#include <oc_core/audio/FFmpegResampler.h>
#include <oc_core/audio/detail/AudioStream2Impl.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/tracer/CTracer.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace oc
{
namespace
{
ITrackMedia::Ptr mediumOf(const ITrackRef::Ptr& ref)
{
    return ref != nullptr ? ref->getITrackMedia() : nullptr;
}

IFileReader::Ptr readerOf(const ITrackMedia::Ptr& medium)
{
    return medium != nullptr ? medium->createReader() : nullptr;
}

constexpr float seekFadeSeconds = 0.25f;
/** The work block is sized for this device rate, the highest one a device offers. */
constexpr double highestDeviceRate = 192000.0;
constexpr float resumeFadeSeconds = 0.5f;
} // namespace

IAudioStream2::Ptr IAudioStream2::New(ITrackRef::Ptr trackRef, AudioBufferPoolTemplate<OrvaAudioBlock>& pool,
                                      float interval)
{
    return new AudioStream2Impl(std::move(trackRef), pool, interval);
}

AudioStream2Impl::AudioStream2Impl(ITrackRef::Ptr ref, AudioBufferPoolTemplate<OrvaAudioBlock>& p, float i)
    : trackRef(std::move(ref)),
      media(mediumOf(trackRef)),
      pool(p),
      interval(i),
      workBlock(pool.acquireBuffer(2, ThreadedAudioSource::blockFrames)),
      thread("AudioStream2Impl"),
      reader(readerOf(media)),
      decoding(reader, media != nullptr ? media->getContentType() : juce::String(),
               media != nullptr ? media->getPrimeOffset() : 0, media != nullptr ? media->getInOffset() : 0),
      threaded(&decoding, &thread, pool),
      reportIntervalFrames((juce::int64) std::lround(i * 44100.0f))
{
    thread.start(this);
}

AudioStream2Impl::~AudioStream2Impl()
{
    closing = true;
    StopListeningToMediaChanges();
    thread.stop(true);
    releaseResamplerSlots();
    resampler = nullptr;
    pool.releaseBuffer(workBlock);
}

//==================================================================================================
void AudioStream2Impl::threadInit()
{
    InitializeImpl();
}

void AudioStream2Impl::threadExit()
{
    CleanupImpl();
}

bool AudioStream2Impl::threadIdle()
{
    const bool again = threaded.doRefillBlocks();
    // After the refill: the first decoded block tells the format the converter is configured for.
    prepareResampler();
    // Without input (nothing to decode yet) the announcement goes out with the rate assumed so far.
    if (propertiesAwaitRate && (decoding.FormatDetected() || !again))
        announcePreparedProperties();
    return again;
}

void AudioStream2Impl::InitializeImpl()
{
    // The worker stays at the normal priority: the mixer raises the device thread above it where the
    // system allows, and where not, a worker raised above the device could take the processor from it
    // while it decodes. 40 blocks decoded ahead give the worker a second to keep up.

    if (auto* listener = dynamic_cast<ITrackMedia::Listener*>(reader.get());
        listener != nullptr && media != nullptr)
    {
        media->addListener(listener, thread);
        readerListening = true;
    }

    if (reader != nullptr && reader->Open())
    {
        threaded.doPrimeDecoderInit();
    }
    else
    {
        threaded.doWritingHasFinished(0);
        const kt::ReadWriteMutex::ScopedWriteLock sl(mutex);
        endOffset = 0;
    }

    prepareResampler();
}

void AudioStream2Impl::prepareResampler()
{
    if (auto* old = retiredResampler.exchange(nullptr))
        old->decReferenceCount();
    const int rate = (int) deviceRate.load();
    if (rate == builtRate || closing.load())
        return;
    // The converter is configured for the medium's format, known with the first decoded block; a medium
    // that gives no audio at all (an unreadable one) needs no configuring.
    const bool noAudio = endOffset.load() == 0;
    if (!threaded.FormatDetected() && !noAudio)
        return;

    if (!initialised.load())
    {
        // Sized once for the highest device rate, so the audio thread never grows it whatever rate the
        // device moves to later.
        const int sourceRate = threaded.SampleRate() > 0 ? threaded.SampleRate() : 44100;
        const int needed =
            (int) std::ceil((ThreadedAudioSource::blockFrames + 64) * (double) highestDeviceRate / sourceRate);
        if (workBlock->Capacity() < needed)
            workBlock->Resize(2, needed);
        workBlock->Reset();
        // Fresh memory is mapped on its first write: here, not in the audio thread's first fill.
        workBlock->TouchStorage();
    }

    IResampler::Ptr fresh;
    try
    {
        fresh = FFmpegResampler::New(&threaded, pool, 2, rate);
        fresh->Prepare(ThreadedAudioSource::blockFrames, workBlock->Capacity());
    }
    catch (const OrvaException& e)
    {
        // Nothing can be played: the stream ends rather than stay silent for ever.
        CTracer::Instance().Write(CTracer::ERROR, "Playback: %s", e.what());
        builtRate = rate;
        endOfStream = true;
        return;
    }
    builtRate = rate;
    if (!initialised.load())
    {
        resampler = fresh;
        initialised = true;
        return;
    }
    fresh->incReferenceCount();
    if (auto* stale = pendingResampler.exchange(fresh.get()))
        stale->decReferenceCount();
}

void AudioStream2Impl::releaseResamplerSlots()
{
    for (auto* slot : {&pendingResampler, &retiredResampler})
        if (auto* r = slot->exchange(nullptr))
            r->decReferenceCount();
}

bool AudioStream2Impl::takeNewResampler()
{
    const int wanted = (int) deviceRate.load();
    if (resampler->OutputRate() == wanted)
        return true;
    // The one put aside last time must be gone first: the audio thread releases no resampler itself.
    if (pendingResampler.load() != nullptr && retiredResampler.load() == nullptr)
    {
        if (auto* fresh = pendingResampler.exchange(nullptr))
        {
            IResampler* old = resampler.get();
            old->incReferenceCount();
            resampler = fresh;
            (void) fresh->decReferenceCountWithoutDeleting();
            retiredResampler = old;
            thread.interrupt();
        }
    }
    return resampler->OutputRate() == wanted;
}

void AudioStream2Impl::CleanupImpl()
{
    if (readerListening && media != nullptr)
    {
        media->removeListener(dynamic_cast<ITrackMedia::Listener*>(reader.get()));
        readerListening = false;
    }
}

//==================================================================================================
void AudioStream2Impl::setPlayPos(juce::int64 frame)
{
    threaded.Seek(frame);
    endOfStream = false;
    seekFadePending = true;
}

void AudioStream2Impl::addListener(IAudioStream2::Listener* listener, kt::CallQueue* queue)
{
    const kt::ReadWriteMutex::ScopedReadLock sl(mutex);
    listeners.add(listener, *queue);
    const IAudioStream2::Ptr self(this);
    listeners.queue1(listener, &IAudioStream2::Listener::OnPlay, self, playing.load());
    listeners.queue1(listener, &IAudioStream2::Listener::OnPrepared, self, inSample, outSample,
                     lengthInFrames, (long) sampleRate.load());
    if (envelopeIndex->IsNotEmpty())
        listeners.queue1(listener, &IAudioStream2::Listener::OnEnvelopesPrepared, self, envelopeIndex);
}

void AudioStream2Impl::removeListener(IAudioStream2::Listener* listener)
{
    listeners.remove(listener);
}

//==================================================================================================
void AudioStream2Impl::setReportInterval(float rate)
{
    if (rate != deviceRate.load())
    {
        deviceRate = rate;
        // The worker makes the resampler for the new rate; the audio thread takes it when it is ready.
        thread.interrupt();
    }
    reportIntervalFrames = (juce::int64)(interval * rate);
}

void AudioStream2Impl::PrepareToPlayImpl(float rate, float fadeInSeconds, AudioOutScanner2* newScanner,
                                         bool play)
{
    StartListeningToMediaChanges(newScanner);
    setReportInterval(rate);
    fade.FadeIn(fadeInSeconds * rate);
    playing = play;
    // The threaded source's format, not the decoder's: the decoder belongs to the worker.
    if (threaded.FormatDetected())
        sampleRate = threaded.SampleRate();
}

void AudioStream2Impl::updateDeviceSampleRateImpl(float rate)
{
    setReportInterval(rate);
}

void AudioStream2Impl::StartListeningToMediaChanges(AudioOutScanner2* newScanner)
{
    const juce::ScopedLock sl(registrationLock);
    if (scanner != nullptr && scanner != newScanner)
        scanner->RemoveListener(this);
    if (newScanner != nullptr && scanner != newScanner)
        newScanner->AddListener(this, &thread);
    scanner = newScanner;
    if (!listeningToMedia && media != nullptr)
    {
        media->addListener(this, thread);
        listeningToMedia = true;
    }
}

void AudioStream2Impl::StopListeningToMediaChanges()
{
    const juce::ScopedLock sl(registrationLock);
    if (scanner != nullptr)
        scanner->RemoveListener(this);
    scanner = nullptr;
    if (listeningToMedia && media != nullptr)
        media->removeListener(this);
    listeningToMedia = false;
}

//==================================================================================================
void AudioStream2Impl::PlayImpl(bool play)
{
    {
        // The fade and the work block are the audio thread's; playing is atomic: no lock, so this never
        // waits for the worker.
        if (play != playing.load())
        {
            if (play)
            {
                if (!fade.IsFadeOut())
                {
                    fade.FadeIn(resumeFadeSeconds * deviceRate.load());
                    fade.Apply(*workBlock);
                }
            }
            else if (fade.IsFadeOut())
            {
                fade.FadeOut();
            }
            playing = play;
        }
    }
    listeners.queue(&IAudioStream2::Listener::OnPlay, IAudioStream2::Ptr(this), play);
}

void AudioStream2Impl::FadeInImpl(float seconds)
{
    fade.FadeIn(seconds * deviceRate.load());
}

void AudioStream2Impl::FadeOutImpl(float seconds)
{
    fade.FadeOut(seconds * deviceRate.load());
}

void AudioStream2Impl::StopImpl()
{
    fade.FadeOut();
}

void AudioStream2Impl::OnCrossfade(AudioStream2::Ptr from, AudioStream2::Ptr to, float seconds)
{
    if (from.get() == this)
    {
        if (to != nullptr)
            FadeOutImpl(seconds);
        else
            StopImpl();
    }
    else if (to.get() != this)
    {
        StopImpl();
    }
}

//==================================================================================================
void AudioStream2Impl::applyPendingSeek()
{
    if (seekFadePending.exchange(false))
    {
        fade.FadeIn(seekFadeSeconds * deviceRate.load());
        endOfStream = false;
    }
}

void AudioStream2Impl::reportPosition()
{
    const juce::int64 frame = threaded.CurrentFrame();
    listeners.queue(&IAudioStream2::Listener::OnPlayPos, IAudioStream2::Ptr(this), frame);
    lastReportedFrame = frame;
}

int AudioStream2Impl::FillBufferImpl(juce::AudioSampleBuffer& buffer, bool replace)
{
    applyPendingSeek();
    // Until the worker has sized the work block, the block is the worker's alone; until it has made the
    // resampler for the device's rate, nothing is converted at a wrong one.
    if (!initialised.load() || !takeNewResampler())
    {
        if (replace)
            buffer.clear();
        return 0;
    }
    const bool ready = playing.load();
    const juce::int64 end = endOffset.load();

    if (ready && std::abs(threaded.CurrentFrame() - lastReportedFrame) >= reportIntervalFrames.load())
        reportPosition();

    const int total = buffer.getNumSamples();
    int remaining = total;
    while (remaining > 0 && !endOfStream.load())
    {
        if (workBlock->Empty() && ready)
        {
            resampler->Read(*workBlock);
            if (workBlock->Fill() > 0)
            {
                fade.Apply(*workBlock);
                if (fade.IsFadeOut() && fade.IsFinished())
                {
                    reportPosition();
                    endOfStream = true;
                }
            }
            if (end != -1 && workBlock->InputEnd() >= end && threaded.IsCurrent(*workBlock))
            {
                reportPosition();
                endOfStream = true;
            }
        }
        const int n = juce::jmin(workBlock->Fill(), remaining);
        if (n == 0)
            break;
        const int offset = total - remaining;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const int source = juce::jmin(ch, workBlock->NumberOfChannels() - 1);
            if (replace)
                buffer.copyFrom(ch, offset, workBlock->Channel(source), n);
            else
                buffer.addFrom(ch, offset, workBlock->Channel(source), n);
        }
        workBlock->Advance(n);
        remaining -= n;
    }
    if (replace && remaining > 0)
        buffer.clear(total - remaining, remaining);
    return total - remaining;
}

bool AudioStream2Impl::SetInputPos(juce::int64 streamPosition)
{
    if (!initialised.load() || !takeNewResampler())
        return false;
    const juce::int64 streamIn = media != nullptr ? media->getStreamInOffset() : 0;
    juce::int64 position = streamIn + threaded.CurrentInputEnd();
    const juce::int64 end = endOffset.load();
    while (!endOfStream.load() && position < streamPosition)
    {
        if (!playing.load())
            return false;
        resampler->Read(*workBlock);
        if (end != -1 && workBlock->InputEnd() >= end && threaded.IsCurrent(*workBlock))
            endOfStream = true;
        if (workBlock->InputEnd() == -1)
            break;
        position = streamIn + threaded.CurrentInputEnd();
        if (workBlock->Fill() == 0)
            break;
    }
    return position == streamPosition;
}

void AudioStream2Impl::SkipToBufferFill(int frames)
{
    workBlock->Advance(juce::jmax(0, workBlock->Fill() - frames));
}

void AudioStream2Impl::ContinueOutputOf(AudioStream2& previous)
{
    auto* other = dynamic_cast<AudioStream2Impl*>(&previous);
    if (other == nullptr || other == this || !initialised.load() || !other->initialised.load())
        return;
    const OrvaAudioBlock& waiting = *other->workBlock;
    const int frames = waiting.Fill();
    if (workBlock->Capacity() < frames || workBlock->NumberOfChannels() != waiting.NumberOfChannels())
        return;
    if (!resampler->ContinueFrom(*other->resampler))
        return;
    // This stream converted the same input block on its own, from a cold start; what the previous stream
    // made of it belongs to the converter state that now continues here. The positions stay this
    // medium's.
    const auto startFrame = workBlock->StartFrame(), inputStart = workBlock->InputStart(),
               inputEnd = workBlock->InputEnd(), tag = workBlock->Tag();
    workBlock->Reset();
    for (int ch = 0; ch < workBlock->NumberOfChannels(); ++ch)
        std::copy_n(waiting.Channel(ch), frames, workBlock->Channel(ch));
    workBlock->Update(startFrame, frames, inputStart, inputEnd, tag);
}

//==================================================================================================
void AudioStream2Impl::onTrackMediaWrite(ITrackMedia::Ptr medium, juce::int64 bytes, juce::int64)
{
    if (isOurMedium(medium))
        threaded.doWrite(bytes);
}

void AudioStream2Impl::onTrackMediaBeginChanged(ITrackMedia::Ptr medium, juce::int64 primeOffset,
                                                juce::int64 inOffset, juce::int64, long)
{
    if (isOurMedium(medium) && !threaded.getDelivered())
        threaded.doPrimeDecoder(primeOffset, inOffset);
}

void AudioStream2Impl::onTrackMediaEndChanged(ITrackMedia::Ptr medium, juce::int64, juce::int64, juce::int64,
                                              bool finished)
{
    if (!isOurMedium(medium) || !finished || closing.load())
        return;
    juce::int64 size = medium->getFileSize();
    // A medium finished from a stored side file may not know its size; waiting for -1 would never end.
    if (size < 0)
        size = reader != nullptr ? reader->Length() : 0;
    threaded.doWritingHasFinished(size);
    endOffset = size;
    {
        const juce::ScopedLock sl(registrationLock);
        if (scanner != nullptr)
            scanner->Scan(medium, 1024);
    }
    // The decode-ahead may be asleep on a dry read: the end marker must follow now.
    thread.interrupt();
}

template <class Announce>
void AudioStream2Impl::announceFromWorker(Announce&& announce)
{
    if (closing.load())
        return;
    incReferenceCount();
    announce(IAudioStream2::Ptr(this));
    // The owners may have let go meanwhile, and with no listener left the announcement is dropped at once:
    // then this reference is the last. The stream must not end on its own worker, whose end it waits for, so
    // it ends on a thread of its own (unless its owner's release is already ending it).
    if (decReferenceCountWithoutDeleting() && !closing.load())
        std::thread([this] { delete this; }).detach();
}

void AudioStream2Impl::OnAudioPropertiesChanged(ITrackMedia::Ptr medium, IFrameIndex::Ptr index)
{
    if (!isOurMedium(medium) || closing.load())
        return;
    threaded.doSetSeekIndex(index);
    {
        const kt::ReadWriteMutex::ScopedWriteLock sl(mutex);
        inSample = medium->getInSample();
        outSample = medium->getOutSample();
        lengthInFrames = medium->getLengthInFrames();
    }
    // A finished medium can answer before the worker decoded its first block: the announcement then
    // waits for the block, so listeners never take the assumed rate for the medium's.
    propertiesAwaitRate = true;
    if (decoding.FormatDetected() || !decoding.HasDecoder())
        announcePreparedProperties();
}

void AudioStream2Impl::announcePreparedProperties()
{
    propertiesAwaitRate = false;
    if (closing.load())
        return;
    if (decoding.FormatDetected())
        sampleRate = decoding.SampleRate();
    juce::int64 in, out, length;
    {
        const kt::ReadWriteMutex::ScopedReadLock sl(mutex);
        in = inSample;
        out = outSample;
        length = lengthInFrames;
    }
    const long rate = (long) sampleRate.load();
    announceFromWorker([&](const IAudioStream2::Ptr& self)
                       { listeners.queue(&IAudioStream2::Listener::OnPrepared, self, in, out, length, rate); });
}

void AudioStream2Impl::OnAudioEnvelopesChanged(ITrackMedia::Ptr medium, IEnvelopeIndex::Ptr index)
{
    if (!isOurMedium(medium) || closing.load())
        return;
    {
        const kt::ReadWriteMutex::ScopedWriteLock sl(mutex);
        envelopeIndex = index;
    }
    announceFromWorker([&](const IAudioStream2::Ptr& self)
                       { listeners.queue(&IAudioStream2::Listener::OnEnvelopesPrepared, self, index); });
}
} // namespace oc
