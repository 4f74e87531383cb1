#pragma once

#include <oc_core/audio/AudioSource.h>
#include <oc_core/audio/ITransport.h>
#include <oc_data/media/ITrackMedia.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
/** The mixer source: plays one stream, follows transport's next stream gaplessly when both media were cut
    from the same received stream, crossfades to it otherwise, and ends at the out point when nothing
    follows. [[ audio_thread ]] for everything but construction; events arrive on the mixer's queue.
*/
class AudioSourceImpl : public AudioSource, public ITransport::Listener, public ITrackMedia::Listener
{
public:
    /** A source that plays nothing until init (the mixer keeps one spare for crossfades). */
    AudioSourceImpl() = default;
    AudioSourceImpl(AudioStream2::Ptr stream, ITransport::Ptr transport);
    ~AudioSourceImpl() override;

    /** Gives a spare source its stream and transport. */
    void init(AudioStream2::Ptr stream, ITransport::Ptr transport);

    IAudioStream2::Ptr getStream() override { return currentStream.get(); }
    bool beginProcess(int frames) override;
    void setCallbackQueue(AudioMixer* mixer, kt::ManualCallQueue* queue) override;
    void updateDeviceSampleRate(float rate) override;
    const AudioStream2::Ptr& getAudioStream() override { return currentStream; }

    void onTransportNextStreamChanged(IAudioStream2::Ptr current, IAudioStream2::Ptr next) override;
    void onTrackMediaBeginChanged(ITrackMedia::Ptr media, juce::int64 primeOffset, juce::int64 inOffset,
                                  juce::int64 inSample, long sampleRate) override;
    void onTrackMediaEndChanged(ITrackMedia::Ptr media, juce::int64 outOffset, juce::int64 outSample,
                                juce::int64 lengthInFrames, bool finished) override;

    /** What is known of one medium, for the hand-over decisions. */
    struct MediaFacts
    {
        long sampleRate = 0;
        /** Position of the in point in the received radio stream. */
        juce::int64 streamStart = 0;
        juce::int64 outSample = -1;
        /** Position of the out point in the received radio stream. */
        juce::int64 streamEnd = 0;
        bool finished = false;
        juce::int64 crossfadeFrames = 0;
    };

    bool isGaplessReady() const { return gaplessReady; }
    bool hasCrossfadeStarted() const { return crossfadeStarted; }
    const AudioStream2::Ptr& getSuccessor() const { return successor; }

private:
    static ITrackMedia::Ptr mediumOf(IAudioStream2* stream);
    void listenToNextMedia();
    void UpdateSuccessor();
    void stopAtEnd();
    void release(ITrackMedia::Ptr& medium);
    void release(AudioStream2::Ptr& stream);

    AudioStream2::Ptr currentStream;
    ITrackMedia::Ptr currentMedium;
    ITransport::Ptr transport;
    AudioStream2::Ptr successor;
    ITrackMedia::Ptr successorMedium;
    MediaFacts currentFacts, successorFacts;
    bool crossfadeStarted = false;
    bool gaplessReady = false;
    /** Where in the received stream the successor last stood ahead of the current stream (-1: not yet). */
    juce::int64 successorAheadAt = -1;
    kt::ManualCallQueue* callQueue = nullptr;
    AudioMixer* mixer = nullptr;
    bool listeningCurrent = false;
    bool listeningSuccessor = false;
};
} // namespace oc
