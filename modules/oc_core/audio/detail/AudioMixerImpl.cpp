/*
 * Mixes the active sources into the device's output and carries changes from the control threads
 * to the audio thread. Public setters put an Impl call on a queue; the device callback runs that
 * queue after advancing the sources and before filling the buffer. When no callback is running,
 * the control side drains the queue itself, and controlLock keeps such decisions and all starting
 * and stopping of the device in one thread at a time. The separate read-write lock guards the play
 * state, the interruption flag and the current source. Dropped sources and streams wait in retired
 * lists until the queue has run, then go to the reaper.
 */
#include <oc_core/audio/detail/AudioMixerImpl.h>

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/VirtualAudioIODevice.h>
#include <oc_core/audio/detail/AudioSourceImpl.h>

#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

namespace oc
{
namespace
{
/** JUCE's platform types, then the ones our registry adds (the Virtual device). */
class MixerDeviceManager : public juce::AudioDeviceManager
{
public:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        if (AudioDeviceTypeRegistry::getUsePlatformTypes())
            juce::AudioDeviceManager::createAudioDeviceTypes(types);
        AudioDeviceTypeRegistry::createTypes(types);
    }
};

// Keeps a gain between 1e-10 and 1: 0 and -0.5 become 1e-10, and 0.3 passes unchanged. True
// silence comes from the mute flag, not from here.
float limitGain(float value)
{
    // The top limit is 1 - 1e-10, which single precision rounds to 1.
    if (value <= 0.0f)
        return 1e-10f;
    if (value >= 1.0f)
        return 1.0f;
    return value;
}
} // namespace

IAudioMixer::Ptr IAudioMixer::New()
{
    return new AudioMixerImpl();
}

AudioMixerImpl::AudioMixerImpl()
    : deviceManager(std::make_unique<MixerDeviceManager>()), volume(limitGain(Options::Volume()))
{
    // A listener added before any volume change is told this value.
    announcedVolume = volume;
    scanner = std::make_unique<AudioOutScanner2>();
    // The reaper is given the job of refilling the spare source, so NewSourceImpl can usually take
    // one without allocating.
    reaper = std::make_unique<ObjectReaper>([this] { keepSpareSource(); });
    {
        const juce::ScopedLock cl(controlLock);
        startDeviceManager();
    }
    scanner->Start();
}

AudioMixerImpl::~AudioMixerImpl()
{
    scanner->Stop();
    // From here on the device callback cannot run, so this thread may call the Impl methods and
    // touch the source lists directly.
    StopDevice();
    {
        const juce::ScopedLock cl(controlLock);
        for (auto* source : activeSources)
        {
            RemoveStreamImpl(source->getAudioStream());
            source->setCallbackQueue(this, nullptr);
        }
        // Calls still queued are run while the sources and streams they refer to are alive; only
        // then is the queue closed.
        drainQueue();
        queue.close();
        while (!activeSources.isEmpty())
            reaper->releaseOwned(activeSources.take(0));
        releaseRetired();
    }
    {
        const kt::ReadWriteMutex::ScopedWriteLock wl(lock);
        currentSource = nullptr;
    }
    // The reaper's function can put a new source in the spare slot, so the reaper has to go before
    // the slot is emptied for good.
    reaper.reset();
    delete spareSource.exchange(nullptr);
    deviceManager.reset();
    scanner.reset();
}

//==================================================================================================
void AudioMixerImpl::startDeviceManager()
{
    // An open device is left alone, so callers may use this freely before they register the
    // callback.
    if (deviceManager->getCurrentAudioDevice() != nullptr)
        return;

    std::unique_ptr<juce::XmlElement> state;
    const auto saved = Options::getAudioDeviceState();
    if (saved.isNotEmpty())
        state = juce::parseXML(saved);
    // Asks for no inputs and two outputs, and lets JUCE fall back to a default device if the saved
    // state cannot be used.
    const auto error = deviceManager->initialise(0, 2, state.get(), true, {}, nullptr);
    if (error.isNotEmpty())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Audio device: %s", error.toRawUTF8());
        // A state that led to an error is forgotten, so the next start does not try it again.
        Options::setAudioDeviceState({});
    }
    if (deviceManager->getCurrentAudioDevice() == nullptr)
    {
        // No sound card (a headless machine): play to the Virtual device rather than to nothing, so that
        // playback, its positions and its end still happen.
        deviceManager->setCurrentAudioDeviceType(VirtualAudioIODeviceType::typeName, true);
        if (deviceManager->getCurrentAudioDevice() != nullptr)
            CTracer::Instance().Write(CTracer::WARNING,
                                      "No audio output device; playing to the Virtual device");
        else
            CTracer::Instance().Write(CTracer::ERROR, "No audio output device");
    }
}

// Tells whether the audio thread is there to run the queue. Registration alone is not enough: a
// device that has stopped calls nobody, and queued changes would wait forever. The caller holds
// controlLock.
bool AudioMixerImpl::isCallbackLiveLocked()
{
    auto* device = deviceManager->getCurrentAudioDevice();
    return callbackRegistered && device != nullptr && device->isPlaying();
}

// Calls run from the queue may add further calls to it, hence the loop. The retired lists are
// emptied afterwards because those calls are what fills them. It must not run while the device
// callback is live, which drains the same queue.
void AudioMixerImpl::drainQueue()
{
    while (queue.synchronize())
    {
    }
    releaseRetired();
}

void AudioMixerImpl::drainIfIdleLocked()
{
    if (!isCallbackLiveLocked())
        drainQueue();
}

void AudioMixerImpl::removeCallbackLocked()
{
    if (callbackRegistered)
    {
        // JUCE does not call back after this returns, which is what allows the queue to be drained
        // on this thread below.
        deviceManager->removeAudioCallback(this);
        callbackRegistered = false;
    }
    drainQueue();
}

void AudioMixerImpl::stopDeviceLocked()
{
    logCallbackThreadPriorityOnce();
    removeCallbackLocked();
    if (deviceManager->getCurrentAudioDevice() != nullptr)
    {
        // The state is taken while the device is still open. With no device nothing is written,
        // and the state saved earlier survives.
        if (auto xml = deviceManager->createStateXml())
        {
            juce::XmlElement::TextFormat format;
            format.lineWrapLength = 60;
            Options::setAudioDeviceState(xml->toString(format));
        }
        deviceManager->closeAudioDevice();
    }
    drainQueue();
}

//==================================================================================================
void AudioMixerImpl::SetPlay(bool play)
{
    const juce::ScopedLock cl(controlLock);
    bool wasPlaying = false, wasInterrupted = false;
    {
        const kt::ReadWriteMutex::ScopedReadLock rl(lock);
        wasPlaying = playing;
        wasInterrupted = interrupted;
    }
    // After an interruption the device is torn down and reopened even when the play state does not
    // change: SetPlay(true) while playing and interrupted stops it, starts it again and registers
    // the callback anew. Without an interruption the same call returns early.
    if (wasInterrupted)
        stopDeviceLocked();
    else if (play == wasPlaying)
        return;
    {
        const kt::ReadWriteMutex::ScopedWriteLock wl(lock);
        playing = play;
        interrupted = false;
    }
    // Queued before the callback is added or removed. When pausing, removeCallbackLocked runs this
    // call on the current thread once the callback is gone; when playing, the first block or the
    // idle drain below runs it.
    queue.queue(&AudioMixerImpl::SetPlayImpl, this, play);
    listeners.queue(&IAudioMixerListener::OnPlayChanged, play);
    listeners.queue(&IAudioMixerListener::OnAudioMixerInterruptionStateChanged, false);
    playbackListeners.queue(&AudioMixerPlaybackListener::OnPlayChanged, play);

    startDeviceManager();
    if (play)
    {
        if (!callbackRegistered)
        {
            deviceManager->addAudioCallback(this);
            callbackRegistered = true;
        }
        drainIfIdleLocked();
    }
    else
    {
        removeCallbackLocked();
    }
}

void AudioMixerImpl::SetPlayImpl(bool play)
{
    audioPlay = play;
}

void AudioMixerImpl::SetVolume(float newVolume, bool newMute)
{
    newVolume = limitGain(newVolume);
    // The limited value is saved, so a volume of 0 is stored as 1e-10.
    Options::Volume(newVolume);
    queue.queue(&AudioMixerImpl::SetVolumeImpl, this, newVolume, newMute);
    // Paused, nothing drains the queue: the change is applied and announced here instead.
    const juce::ScopedLock cl(controlLock);
    drainIfIdleLocked();
}

void AudioMixerImpl::SetVolumeImpl(float newVolume, bool newMute)
{
    volume = newVolume;
    mute = newMute ? 1.0f : 0.0f;
    // The pair is changed and announced under one lock, and AddListener reads and queues it under
    // the same one. A new listener therefore never gets an older volume after a newer one.
    const juce::SpinLock::ScopedLockType sl(announcedVolumeLock);
    announcedVolume = newVolume;
    announcedMute = newMute;
    listeners.queue(&IAudioMixerListener::OnVolumeChanged, newVolume, newMute);
}

// Scales the output on top of the user's volume. Unlike SetVolume, it is neither saved nor
// announced.
void AudioMixerImpl::setVolumeFadeFactor(float factor)
{
    queue.queue(&AudioMixerImpl::SetFadeFactorImpl, this, limitGain(factor));
    const juce::ScopedLock cl(controlLock);
    drainIfIdleLocked();
}

void AudioMixerImpl::SetFadeFactorImpl(float factor)
{
    fadeFactor = factor;
}

void AudioMixerImpl::SetCurrentSource(IAudioSource::Ptr source, float fadeInSeconds, float fadeOutSeconds)
{
    // A null source, or one of another class, gives null here, which clears the current source.
    AudioSource::Ptr audioSource = dynamic_cast<AudioSource*>(source.get());
    // Must come before the call is queued: once it is, a live audio thread may take up the source
    // at any moment.
    prepareForAudioThread(audioSource.get());
    queue.queue(&AudioMixerImpl::SetCurrentSourceImpl, this, audioSource, fadeInSeconds, fadeOutSeconds);

    const juce::ScopedLock cl(controlLock);
    logCallbackThreadPriorityOnce();
    if (!isCallbackLiveLocked())
        drainQueue();
    // StopDevice leaves the play state set, so the mixer can be playing with no callback
    // registered. A new source then reopens the device and registers again; clearing the source
    // does not.
    if (!callbackRegistered && audioSource != nullptr)
    {
        bool isPlaying = false;
        {
            const kt::ReadWriteMutex::ScopedReadLock rl(lock);
            isPlaying = playing;
        }
        if (isPlaying)
        {
            startDeviceManager();
            deviceManager->addAudioCallback(this);
            callbackRegistered = true;
        }
    }
}

void AudioMixerImpl::prepareForAudioThread(AudioSource* source)
{
    // The stream's worker makes its resampler for the device's rate now, before the stream reaches the
    // audio thread, which must neither make nor configure one.
    if (source != nullptr && source->getAudioStream() != nullptr)
    {
        source->getAudioStream()->updateDeviceSampleRateImpl(deviceRate.load());
        // Each registration with the medium and the scanner wakes the stream's worker with their state,
        // which costs the audio thread tens of microseconds: the stream registers here instead, and
        // finds itself registered when it is prepared to play.
        source->getAudioStream()->StartListeningToMediaChanges(scanner.get());
    }
    // The audio thread registers the new source and stream with the transport, the media, the scanner and
    // this mixer, and queues their first calls onto its own queue: that memory is readied here.
    kt::ListenersBase::reserveForRegistrations();
    queue.getAllocator().reserveNextBlock();
}

void AudioMixerImpl::StopDevice()
{
    const juce::ScopedLock cl(controlLock);
    stopDeviceLocked();
}

juce::String AudioMixerImpl::dumpDeviceInfo()
{
    juce::String text;
    for (auto* type : deviceManager->getAvailableDeviceTypes())
    {
        text << "Device Type: " << type->getTypeName() << "\n"
             << "===========================\n";
        for (const auto& name : type->getDeviceNames(false))
        {
            // Each device is created to be asked and destroyed at the end of its turn, without
            // being opened. A Virtual device is closed at this point and so reports
            // transportUnknown, whatever its setup says.
            std::unique_ptr<juce::AudioIODevice> device(type->createDevice(name, {}));
            auto extension = IOutputDeviceExtension::forDevice(device.get());
            text << "Device: " << name << ", transport type " << extension->getTransportTypeName() << "\n";
            juce::Array<unsigned int> ids;
            juce::StringArray names;
            extension->getDataSourceIDs(false, ids, names);
            for (const auto& source : names)
                text << "Data Source: " << source << "\n";
            text << "-----------------------------\n";
        }
    }
    return text;
}

void AudioMixerImpl::AddListener(IAudioMixerListener* listener, kt::CallQueue* listenerQueue)
{
    jassert(listenerQueue != nullptr);
    // Registered before the state is read, so a change in between may be heard twice but is not
    // missed. The present state is then queued for this listener alone.
    listeners.add(listener, *listenerQueue);
    const kt::ReadWriteMutex::ScopedReadLock rl(lock);
    listeners.queue1(listener, &IAudioMixerListener::OnCurrentStreamChanged,
                     currentSource != nullptr ? currentSource->getStream() : nullptr);
    listeners.queue1(listener, &IAudioMixerListener::OnPlayChanged, playing);
    listeners.queue1(listener, &IAudioMixerListener::OnAudioMixerInterruptionStateChanged, interrupted);
    // A volume control built while the mixer is muted must show it muted, and its first move must not
    // unmute: it learns the state here rather than from the settings, which keep no mute flag.
    const juce::SpinLock::ScopedLockType sl(announcedVolumeLock);
    listeners.queue1(listener, &IAudioMixerListener::OnVolumeChanged, announcedVolume, announcedMute);
}

void AudioMixerImpl::RemoveListener(IAudioMixerListener* listener)
{
    listeners.remove(listener);
}

//==================================================================================================
void AudioMixerImpl::SetCurrentSourceImpl(AudioSource::Ptr source, float fadeInSeconds, float fadeOutSeconds)
{
    AudioStream2::Ptr newStream;
    if (source != nullptr)
    {
        // From here the source's callbacks come through the mixer's queue; the outgoing source is
        // detached further down.
        source->setCallbackQueue(this, &queue);
        newStream = source->getAudioStream();
    }

    AudioSource::Ptr old;
    {
        const kt::ReadWriteMutex::ScopedReadLock rl(lock);
        old = currentSource;
    }
    AudioStream2::Ptr oldStream;
    if (old != nullptr)
    {
        old->setCallbackQueue(this, nullptr);
        retiredSources.add(old.get()); // stays among the active sources, fading out
        oldStream = old->getAudioStream();
    }

    // The new stream joins the playback listeners further down, so this call does not reach it as
    // a listener, while the old stream, still registered, can begin its fade.
    playbackListeners.call(&AudioMixerPlaybackListener::OnCrossfade, oldStream, newStream, fadeOutSeconds);

    {
        const kt::ReadWriteMutex::ScopedWriteLock wl(lock);
        currentSource = source;
        // Mirrors currentSource in an atomic, so the device callback can test for a source without
        // taking the lock.
        hasCurrentSource = source != nullptr;
    }

    if (newStream != nullptr)
    {
        playbackListeners.add(newStream.get(), queue);
        activeSources.insert(0, source.get());
        numActive = activeSources.size();
        // Passes the audio thread's own play flag, which changes in queue order, and not the one
        // that SetPlay sets at once.
        newStream->PrepareToPlayImpl(deviceRate.load(), fadeInSeconds, scanner.get(), audioPlay);
    }
    // With no source this announces a null stream, which is how listeners learn that playback has
    // nothing current.
    listeners.queue(&IAudioMixerListener::OnCurrentStreamChanged, IAudioStream2::Ptr(newStream.get()));
    // The objects this call held go to the reaper, so that the local pointers running out of scope
    // need not free one on the audio thread. Some of them may be null, as old is for the first
    // source.
    ReleaseLater(old);
    ReleaseLater(oldStream);
    ReleaseLater(newStream);
    ReleaseLater(source);
}

void AudioMixerImpl::AddCurrentStreamImpl(AudioStream2::Ptr stream)
{
    listeners.queue(&IAudioMixerListener::OnCurrentStreamChanged, IAudioStream2::Ptr(stream.get()));
    playbackListeners.add(stream.get(), queue);
    stream->PrepareToPlayImpl(deviceRate.load(), 0.0f, scanner.get(), audioPlay);
}

void AudioMixerImpl::RemoveStreamImpl(AudioStream2::Ptr stream)
{
    if (stream == nullptr)
        return;
    playbackListeners.remove(stream.get());
    stream->StopListeningToMediaChanges();
    // Keeps the stream until releaseRetired, since calls already in the queue may still refer to
    // it.
    removedStreams.add(stream.get());
    ReleaseLater(stream);
}

void AudioMixerImpl::AddPlaybackListener(AudioMixerPlaybackListener* listener, kt::CallQueue* listenerQueue)
{
    jassert(listenerQueue != nullptr);
    playbackListeners.add(listener, *listenerQueue);
}

void AudioMixerImpl::RemovePlaybackListener(AudioMixerPlaybackListener* listener)
{
    playbackListeners.remove(listener);
}

AudioSource::Ptr AudioMixerImpl::NewSourceImpl(AudioStream2::Ptr stream, ITransport::Ptr transport)
{
    // The exchange empties the slot in one step, so two callers cannot receive the same spare.
    AudioSourceImpl* source = spareSource.exchange(nullptr);
    if (source == nullptr)
        source = new AudioSourceImpl(); // no spare ready: two crossfades within a few milliseconds
    source->init(std::move(stream), std::move(transport));
    return source;
}

void AudioMixerImpl::keepSpareSource()
{
    if (spareSource.load() == nullptr)
    {
        auto* fresh = new AudioSourceImpl();
        AudioSourceImpl* expected = nullptr;
        // The slot may have been filled since the check above. The exchange then fails and the
        // extra source is deleted instead of overwriting, and leaking, the other one.
        if (!spareSource.compare_exchange_strong(expected, fresh))
            delete fresh;
    }
}

void AudioMixerImpl::ReleaseLater(juce::ReferenceCountedObject* object)
{
    reaper->release(object);
}

void AudioMixerImpl::releaseRetired()
{
    while (!retiredSources.isEmpty())
        reaper->releaseOwned(retiredSources.take(0));
    while (!removedStreams.isEmpty())
        reaper->releaseOwned(removedStreams.take(0));
}

//==================================================================================================
void AudioMixerImpl::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                                      int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    raiseCallbackThreadOnce();

    // A source may make another current while it runs (a crossfade), which inserts at the front: walk a
    // snapshot so that every source runs once.
    std::array<AudioSource*, maxSources> snapshot;
    const int count = juce::jmin(maxSources, activeSources.size());
    for (int i = 0; i < count; ++i)
        snapshot[(size_t) i] = activeSources[i];
    for (int i = 0; i < count; ++i)
    {
        auto* source = snapshot[(size_t) i];
        if (!source->beginProcess(numSamples))
        {
            // Looked up afresh because the list may have shifted. If A, in [A, B], starts C, the
            // list becomes [C, A, B], and B sits at index 2 although the snapshot has it at 1.
            const int index = activeSources.indexOf(source);
            if (index >= 0)
            {
                // Released with the retired list, after the queue has run.
                retiredSources.add(source);
                reaper->releaseOwned(activeSources.take(index));
            }
        }
    }

    // Runs after the sources have advanced and before any audio is made, so changes they queued
    // just now already apply to this block.
    while (queue.synchronize())
    {
    }
    releaseRetired();
    numActive = activeSources.size();

    // The device may have more channels than the two the mixer renders: the rest stay silent.
    const int channels = juce::jmin(2, numOutputs);
    for (int c = channels; c < numOutputs; ++c)
        juce::FloatVectorOperations::clear(outputs[c], numSamples);
    // Wraps the device's own memory without copying, so what the streams write goes straight out.
    juce::AudioSampleBuffer buffer(outputs, channels, numSamples);

    if (!activeSources.isEmpty())
    {
        int written = 0;
        bool replace = true;
        for (auto* source : activeSources)
        {
            const auto& stream = source->getAudioStream();
            if (stream == nullptr)
                continue;
            // The first stream overwrites the buffer and later ones add to it, so during a
            // crossfade both are heard and the device's old contents are not.
            written += stream->FillBufferImpl(buffer, replace);
            replace = false;
        }
        // Still true when no source had a stream: nothing has written to the buffer, so it must be
        // cleared. If streams ran but wrote no frames, the gain step is skipped and appliedGain
        // keeps its value.
        if (replace)
            buffer.clear();
        else if (written > 0)
            applyOutputGain(buffer);
    }
    else
    {
        // The last source has finished, so the current one is cleared through the queue. The next
        // block runs that call before it gets here, finds the flag false and does not queue it
        // again.
        if (hasCurrentSource.load())
            queue.queue(&AudioMixerImpl::SetCurrentSourceImpl, this, AudioSource::Ptr(), 0.0f, 0.0f);
        buffer.clear();
    }

    // Streams that overlap can exceed full scale: 0.8 and 0.7 add up to 1.5, which is cut to 1.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::clip(outputs[c], outputs[c], -1.0f, 1.0f, numSamples);
}

void AudioMixerImpl::applyOutputGain(juce::AudioSampleBuffer& buffer)
{
    // A change of volume, mute or fade factor glides over one block: a step from one block to the next
    // would click.
    const float gain = mute != 0.0f ? 0.0f : volume * fadeFactor;
    // A negative appliedGain means no block has been scaled yet, so the first one takes the gain
    // without a ramp. Later, going from volume 1 to 0.5 at fade factor 1 ramps from 1 to 0.5 over
    // one block and stays at 0.5 after that.
    if (appliedGain < 0.0f || appliedGain == gain)
        buffer.applyGain(gain);
    else
        buffer.applyGainRamp(0, buffer.getNumSamples(), appliedGain, gain);
    appliedGain = gain;
}

void AudioMixerImpl::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    const auto rate = (float) device->getCurrentSampleRate();
    // A restart at the same rate leaves the sources alone. After a change, the retired ones are
    // updated as well as the active ones, since a retired source may still be fading out.
    if (rate != deviceRate.load())
    {
        for (auto* source : activeSources)
            source->updateDeviceSampleRate(rate);
        for (auto* source : retiredSources)
            source->updateDeviceSampleRate(rate);
    }
    deviceBlockSize = device->getCurrentBufferSizeSamples();
    deviceRate = rate;
    // JUCE starts its ALSA thread at the normal priority, where any busy thread may delay a block.
    auto* virtualDevice = dynamic_cast<VirtualAudioIODevice*>(device);
    // A Virtual device that runs freely, in steps or faster than real time is left at its own
    // priority; any other device is raised.
    raiseCallbackThread = virtualDevice == nullptr || virtualDevice->pacesLikeASoundCard();
    // A new device thread may reuse a finished one's id.
    raisedThread = pthread_t{};
}

void AudioMixerImpl::raiseCallbackThreadOnce()
{
    // Once per device thread: a device that restarts calls from a new one.
    if (!raiseCallbackThread.load(std::memory_order_relaxed) || pthread_equal(raisedThread.load(), pthread_self()))
        return;
    // Noted before the request is made, so a refused priority is not asked for again on every
    // block of this thread.
    raisedThread = pthread_self();
    callbackThreadPriority = raiseCurrentAudioThread();
}

void AudioMixerImpl::logCallbackThreadPriorityOnce()
{
    const auto got = callbackThreadPriority.load();
    // Nothing is logged before the audio thread has asked, or when it got what it wanted. The
    // exchange stands last, so those cases do not use up the single warning.
    if (got == AudioThreadPriority::notAsked || got == AudioThreadPriority::realTime || priorityLogged.exchange(true))
        return;
    CTracer::Instance().Write(CTracer::WARNING, "Audio device thread: real-time priority refused; playing at %s",
                              got == AudioThreadPriority::raisedNice ? "nice -10" : "the default priority");
}

void AudioMixerImpl::audioDeviceError(const juce::String& message)
{
    if (message == "iOS audio session interruption")
    {
        {
            const kt::ReadWriteMutex::ScopedWriteLock wl(lock);
            // The play state stays as it was. The flag makes the next SetPlay rebuild the device
            // even if it asks for the same state.
            interrupted = true;
        }
        listeners.queue(&IAudioMixerListener::OnAudioMixerInterruptionStateChanged, true);
    }
    else if (message == "iOS audio session resumed")
    {
        {
            const kt::ReadWriteMutex::ScopedWriteLock wl(lock);
            interrupted = false;
        }
        listeners.queue(&IAudioMixerListener::OnAudioMixerInterruptionStateChanged, false);
    }
    else if (!message.contains("'who?'"))
    {
        listeners.queue(&IAudioMixerListener::OnAudioMixerDeviceError, message);
    }
}
} // namespace oc
