#pragma once

#include <oc_core/audio/AudioMixerPlaybackListener.h>
#include <oc_core/audio/IAudioStream2.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace oc
{
class AudioOutScanner2;

/** A stream as the mixer and the mixer source drive it.

    [[ audio_thread ]] everything here (the mixer calls it from its callback or from its queue, drained
    there), except where noted. None of it decodes, allocates in steady state or waits for the stream's
    worker.
*/
class AudioStream2 : public IAudioStream2, public AudioMixerPlaybackListener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AudioStream2>;

    /** Device rate, initial fade-in, the scanner to ask for the medium's properties, and the play state. */
    virtual void PrepareToPlayImpl(float deviceRate, float fadeInSeconds, AudioOutScanner2* scanner,
                                   bool play) = 0;
    virtual void updateDeviceSampleRateImpl(float deviceRate) = 0;
    virtual void StartListeningToMediaChanges(AudioOutScanner2* scanner) = 0;
    virtual void StopListeningToMediaChanges() = 0;
    virtual void PlayImpl(bool play) = 0;
    virtual void FadeInImpl(float seconds) = 0;
    virtual void FadeOutImpl(float seconds) = 0;
    /** Ends the stream with the next block it reads. */
    virtual void StopImpl() = 0;
    /** Moves forward to a position of the received radio stream (the medium's stream in offset plus an
        input byte offset); true when it landed exactly there. */
    virtual bool SetInputPos(juce::int64 streamPosition) = 0;
    /** Drops what is waiting so that at most frames frames remain. */
    virtual void SkipToBufferFill(int frames) = 0;
    /** At a gapless hand-over, with both streams at the same byte of the received stream: continues the
        previous stream's resampling (its converter state and the resampled frames it has not rendered
        yet), so that the output runs on sample for sample even when the device rate differs from the
        medium's. Nothing changes when the two cannot share it. */
    virtual void ContinueOutputOf(AudioStream2& previous) = 0;
    /** Renders into the buffer (replacing or adding); returns the frames written. Never blocks: a medium
        still being written gives fewer frames (the rest cleared in replace mode). */
    virtual int FillBufferImpl(juce::AudioSampleBuffer& buffer, bool replace) = 0;
    /** [[ any_thread ]] */
    virtual void SetMinimumGainFactor(float factor) = 0;
    /** [[ any_thread ]] */
    virtual float GetMinimumGainFactor() = 0;
    /** [[ any_thread ]] The position of the last block handed out, in the medium's frames. */
    virtual juce::int64 CurrentFrame() = 0;
    /** [[ any_thread ]] */
    virtual juce::int64 CurrentInputStart() = 0;
    /** [[ any_thread ]] */
    virtual juce::int64 CurrentInputEnd() = 0;
    /** Resampled frames waiting to be rendered. */
    virtual int CurrentBufferFill() = 0;
    /** [[ any_thread ]] */
    virtual bool EOS() = 0;
};
} // namespace oc
