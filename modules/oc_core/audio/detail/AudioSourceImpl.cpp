/*
 * Feeds the mixer one stream and decides in beginProcess whether to go on with it, hand over to
 * the next stream, crossfade or end. Transport events name the successor and media events fill in
 * the facts of both media; UpdateSuccessor turns these into gaplessReady, which beginProcess
 * reads. Positions of the two media are made comparable by adding each medium's stream-in offset
 * to its own offset. setCallbackQueue has to supply a mixer and a queue first: without the queue
 * no listener is registered, and without the mixer neither a hand-over nor a crossfade happens.
 */
#include <oc_core/audio/detail/AudioSourceImpl.h>

#include <oc_core/audio/AudioMixer.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

namespace oc
{
// Returns null both for a null stream and for one that is not an AudioStream2, since the cast
// fails on either.
IAudioSource::Ptr IAudioSource::New(IAudioStream2::Ptr stream, ITransport::Ptr transport)
{
    auto* audioStream = dynamic_cast<AudioStream2*>(stream.get());
    if (audioStream == nullptr)
        return nullptr;
    return new AudioSourceImpl(audioStream, std::move(transport));
}

AudioSourceImpl::AudioSourceImpl(AudioStream2::Ptr stream, ITransport::Ptr t)
{
    init(std::move(stream), std::move(t));
}

// The transport and the media were given this object as a plain listener pointer, so the
// registrations have to go before it does.
AudioSourceImpl::~AudioSourceImpl()
{
    setCallbackQueue(mixer, nullptr);
}

void AudioSourceImpl::init(AudioStream2::Ptr stream, ITransport::Ptr t)
{
    currentStream = std::move(stream);
    transport = std::move(t);
    currentMedium = mediumOf(currentStream.get());
}

ITrackMedia::Ptr AudioSourceImpl::mediumOf(IAudioStream2* stream)
{
    if (stream == nullptr)
        return nullptr;
    auto ref = stream->getITrackRef();
    return ref != nullptr ? ref->getITrackMedia() : nullptr;
}

void AudioSourceImpl::release(ITrackMedia::Ptr& medium)
{
    if (mixer != nullptr)
        mixer->ReleaseLater(medium);
    else
        medium = nullptr;
}

void AudioSourceImpl::release(AudioStream2::Ptr& stream)
{
    if (mixer != nullptr)
        mixer->ReleaseLater(stream);
    else
        stream = nullptr;
}

// Undoes the registrations made for the old queue, then makes them anew for the given one. A null
// queue only unregisters, but the mixer is stored all the same.
void AudioSourceImpl::setCallbackQueue(AudioMixer* newMixer, kt::ManualCallQueue* queue)
{
    mixer = newMixer;
    if (callQueue != nullptr)
    {
        if (transport != nullptr)
            transport->removeListener(this);
        if (listeningSuccessor && successorMedium != nullptr)
            successorMedium->removeListener(this);
        if (listeningCurrent && currentMedium != nullptr && currentMedium != successorMedium)
            currentMedium->removeListener(this);
        listeningCurrent = listeningSuccessor = false;
    }
    callQueue = queue;
    if (callQueue == nullptr)
        return;
    if (transport != nullptr)
        transport->addListener(this, *callQueue);
    if (currentMedium != nullptr)
    {
        currentMedium->addListener(this, *callQueue);
        listeningCurrent = true;
    }
    listenToNextMedia();
}

void AudioSourceImpl::updateDeviceSampleRate(float rate)
{
    if (currentStream != nullptr)
        currentStream->updateDeviceSampleRateImpl(rate);
    if (successor != nullptr)
        successor->updateDeviceSampleRateImpl(rate);
}

// A repeated announcement of the same successor returns early and so keeps the facts gathered for
// it. Otherwise the old successor is dropped first, and the new one is taken only if the event
// speaks of the stream playing here.
void AudioSourceImpl::onTransportNextStreamChanged(IAudioStream2::Ptr current, IAudioStream2::Ptr next)
{
    auto* nextStream = dynamic_cast<AudioStream2*>(next.get());
    if (nextStream == successor.get())
        return;
    if (callQueue != nullptr && listeningSuccessor && successorMedium != currentMedium)
    {
        // Has to come before the release below, while successorMedium still names the medium to
        // unregister from.
        successorMedium->removeListener(this);
        listeningSuccessor = false;
    }
    release(successor);
    release(successorMedium);
    successorFacts = {};
    if (current != nullptr && current.get() == static_cast<IAudioStream2*>(currentStream.get()))
    {
        successor = nextStream;
        successorMedium = mediumOf(nextStream);
        // The successor may have to skip ahead before it plays: it must resample at the device's rate.
        if (successor != nullptr && mixer != nullptr)
            successor->updateDeviceSampleRateImpl(mixer->getDeviceRateImpl());
        if (successorMedium != nullptr)
            listenToNextMedia();
    }
    UpdateSuccessor();
}

void AudioSourceImpl::listenToNextMedia()
{
    if (callQueue == nullptr || successorMedium == nullptr)
        return;
    if (successorMedium != currentMedium)
    {
        if (!listeningSuccessor)
        {
            successorMedium->addListener(this, *callQueue);
            listeningSuccessor = true;
        }
    }
    else
    {
        // One registration already serves a medium that is both current and successor, and its
        // earlier events will not come again for the successor, so the facts are copied.
        successorFacts = currentFacts;
    }
}

void AudioSourceImpl::onTrackMediaBeginChanged(ITrackMedia::Ptr media, juce::int64, juce::int64, juce::int64,
                                               long sampleRate)
{
    // Both pairs are checked without stopping at the first match, because one medium can fill both
    // roles.
    for (auto [medium, facts] : {std::pair{&currentMedium, &currentFacts}, std::pair{&successorMedium, &successorFacts}})
    {
        if (*medium != nullptr && *medium == media)
        {
            facts->sampleRate = sampleRate;
            // A medium whose stream-in offset is 1000 and whose in offset is 200 starts at 1200 in
            // the received stream.
            facts->streamStart = media->getStreamInOffset() + media->getInOffset();
        }
    }
    UpdateSuccessor();
}

void AudioSourceImpl::onTrackMediaEndChanged(ITrackMedia::Ptr media, juce::int64 outOffset, juce::int64 outSample,
                                             juce::int64, bool finished)
{
    if (!finished)
        return;
    for (auto [medium, facts] : {std::pair{&currentMedium, &currentFacts}, std::pair{&successorMedium, &successorFacts}})
    {
        if (*medium != nullptr && *medium == media)
        {
            facts->outSample = outSample;
            facts->streamEnd = media->getStreamInOffset() + outOffset;
            facts->finished = true;
            // Four seconds, the same length as the fades beginProcess asks for: 176400 frames at
            // 44100 Hz. The rate comes from the begin event, so that one has to arrive first.
            facts->crossfadeFrames = (juce::int64) ((double) facts->sampleRate * 4.0);
        }
    }
    UpdateSuccessor();
}

// Works out gaplessReady afresh after every change of successor or facts. It also forgets
// successorAheadAt, which would mean nothing for another pair of media.
void AudioSourceImpl::UpdateSuccessor()
{
    gaplessReady = false;
    successorAheadAt = -1;
    if (currentMedium == nullptr || successorMedium == nullptr || currentMedium == successorMedium)
        return;
    if (currentMedium->getFeed() == nullptr || currentMedium->getFeed() != successorMedium->getFeed()
        || currentMedium->getStreamTag() != successorMedium->getStreamTag())
        return;
    // Once the out point is known, the successor must start after the current start and no later
    // than the current end. With the current medium at 1000 to 5000, a start of 4800 or 5000
    // passes, while 5200 would leave a gap.
    if (currentFacts.finished
        && !(currentFacts.streamStart < successorFacts.streamStart
             && successorFacts.streamStart <= currentFacts.streamEnd))
        return;
    gaplessReady = true;
}

void AudioSourceImpl::stopAtEnd()
{
    if (mixer != nullptr)
        mixer->RemoveStreamImpl(currentStream);
    auto* m = mixer;
    // Unregisters while the media pointers are still set, and passes the mixer back in because the
    // releases below choose their path by it.
    setCallbackQueue(m, nullptr);
    release(currentStream);
    release(successorMedium);
    release(currentMedium);
}

bool AudioSourceImpl::beginProcess(int)
{
    if (currentStream == nullptr)
        return false;

    if (transport != nullptr)
    {
        if (currentStream->EOS())
        {
            stopAtEnd();
            return false;
        }
        // With a successor waiting, the out point does not end the source, since the hand-over may
        // need audio from beyond it.
        if (currentFacts.finished && successor == nullptr && currentMedium != nullptr
            && currentMedium->getStreamInOffset() + currentStream->CurrentInputEnd() >= currentFacts.streamEnd)
        {
            stopAtEnd();
            return false;
        }
    }

    // Every path through this block returns, so the crossfade further down is reached only when no
    // gapless hand-over is possible.
    if (gaplessReady && successor != nullptr && mixer != nullptr)
    {
        const auto currentPosition = currentMedium->getStreamInOffset() + currentStream->CurrentInputEnd();
        const auto successorPosition = successorMedium->getStreamInOffset() + successor->CurrentInputEnd();
        // Before the current stream has reached the successor's in point, equal positions only mean that
        // neither has decoded anything yet.
        if (currentPosition < successorFacts.streamStart)
            return true;
        bool exact = true;
        if (successorPosition > currentPosition)
        {
            // Keep playing the current stream (past its out point: the recording goes on beyond the cut)
            // until it reaches the block the successor holds.
            successorAheadAt = successorPosition;
            return true;
        }
        // SetInputPos decodes the successor forward and succeeds only on an exact match. Say the
        // current stream is at 5200 and the successor overshoots to 5300: the next call notes 5300
        // and waits. If the current stream then lands on 5350 and the successor misses again, 5350
        // is past 5300 and the inexact hand-over goes ahead.
        if (successorPosition < currentPosition && !successor->SetInputPos(currentPosition))
        {
            // Both streams read the same frames, so they normally meet on one byte. Streams whose blocks
            // never end on the same byte would leapfrog until the current one runs out: once the current
            // one has gone past where the successor stood, hand over where the successor now is (a
            // fraction of a block repeated at worst).
            const bool passedSuccessor = successorAheadAt != -1 && currentPosition > successorAheadAt;
            if (!passedSuccessor)
                return true;
            exact = false;
        }
        if (exact)
        {
            // Leaves the successor no more unplayed frames than the current stream has: with 1024
            // against 300, it drops 724. This alignment still holds if ContinueOutputOf declines
            // to take over the converter state.
            successor->SkipToBufferFill(currentStream->CurrentBufferFill());
            successor->ContinueOutputOf(*currentStream);
        }
        successor->SetMinimumGainFactor(currentStream->GetMinimumGainFactor());

        // Compared now, because the moves below empty both pointers.
        const bool sameMedium = currentMedium == successorMedium;
        if (callQueue != nullptr && !sameMedium && listeningCurrent)
            currentMedium->removeListener(this);

        auto old = std::move(currentStream);
        auto oldMedium = std::move(currentMedium);
        currentStream = std::move(successor);
        currentMedium = std::move(successorMedium);
        currentFacts = successorFacts;
        successorFacts = {};
        // The registration made for the successor's medium now serves the current one.
        listeningCurrent = sameMedium ? listeningCurrent : listeningSuccessor;
        listeningSuccessor = false;
        // Clearing crossfadeStarted lets the new current stream crossfade to its own successor
        // later.
        crossfadeStarted = gaplessReady = false;
        successorAheadAt = -1;

        mixer->AddCurrentStreamImpl(currentStream);
        mixer->RemoveStreamImpl(old);
        mixer->ReleaseLater(old);
        mixer->ReleaseLater(oldMedium);
        return true;
    }

    // An outSample of -1 means the out point is not known yet. With an out point at frame 1000000
    // and a 176400-frame crossfade, this starts at frame 823600; the flag keeps it from starting
    // twice.
    if (successor != nullptr && !crossfadeStarted && currentFacts.outSample != -1 && mixer != nullptr
        && currentFacts.outSample - currentStream->CurrentFrame() <= currentFacts.crossfadeFrames)
    {
        crossfadeStarted = true;
        // The new source gets the same transport, so it can follow the next stream changes itself
        // while this one fades out.
        auto next = mixer->NewSourceImpl(successor, transport);
        mixer->SetCurrentSourceImpl(next, 4.0f, 4.0f);
        mixer->ReleaseLater(next);
        release(successor);
        release(successorMedium);
        gaplessReady = false;
        return true;
    }
    return true;
}
} // namespace oc
