#pragma once

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/IAudioStream2.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** The play position of whatever the mixer plays: elapsed time, the line with the played part and a knob,
    and the duration. A click or drag moves playback there. It spans the medium's kept part (in point to
    out point), so trimmed-away audio can be neither shown nor reached. It follows the mixer's current
    stream by itself; owners place it and call aboutToClose before destroying it. [[ message_thread ]]
*/
class SeekBar : public juce::Component,
                public juce::SettableTooltipClient,
                public IAudioMixerListener,
                public IAudioStream2::Listener,
                private juce::Timer
{
public:
    explicit SeekBar(CoreView& coreView);
    ~SeekBar() override;

    /** Stops listening to the mixer and the stream; no event reaches the bar afterwards. */
    void aboutToClose();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame) override;
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 lengthInFrames, long sampleRate) override;

    /** The sample under x (relative to the bar), within [in point, out point - 1]. */
    juce::int64 screenToSample(int x) const;
    float getBarLeft() const;
    float getBarRight() const;

    /** The texts left and right of the line. */
    juce::String getElapsedText() const;
    juce::String getDurationText() const;

    juce::int64 getPosition() const { return position; }
    juce::int64 getLength() const { return length; }
    IAudioStream2::Ptr getStream() const { return stream; }

private:
    void seekTo(int x, bool final);
    void sendSeek(juce::int64 sample);
    void timerCallback() override;
    void stopListeningToStream();
    /** Seconds played since the in point; never negative. */
    double elapsedSeconds() const;
    juce::int64 keptFrames() const { return juce::jmax((juce::int64) 1, outSample - inSample); }

    CoreView& coreView;
    IAudioMixer::Ptr mixer;
    bool listeningToMixer = false;
    bool mouseOver = false;
    juce::int64 length = 0, duration = 0, inSample = 0, outSample = 0, sampleRate = 0, position = 0;
    const juce::Font font{14.0f, juce::Font::plain};
    IAudioStream2::Ptr stream;

    // A drag reports far more positions than the stream's worker can seek to: one seek at a time goes out,
    // the latest wanted target waits for the next turn, and the mouse's release sends the last one.
    bool seekInFlight = false;
    bool seekLanded = false;
    juce::uint32 seekSentAt = 0;
    juce::int64 pendingSeek = -1;
    juce::int64 lastSentSeek = -1;
};
} // namespace oc
