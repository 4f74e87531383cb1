#pragma once

#include <oc_juceui/waveform/OverviewScale.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/IAudioStream2.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** The play cursor over the overview: a line that follows the mixer's playing stream; pressing or dragging
    on the overview seeks there and plays. [[ message_thread ]] */
class TransportCursor : public juce::Component,
                        public juce::Timer,
                        public IAudioMixerListener,
                        public IAudioStream2::Listener
{
public:
    TransportCursor(CoreView& coreView, IAudioMixer::Ptr mixer);
    ~TransportCursor() override;

    void setCursorDisplayed(bool displayed);
    /** Seeks to the frame under x. */
    void setPosition(int x);
    int getCursorX() const { return cursorX; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void timerCallback() override;

    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;
    void OnPlayChanged(bool play) override;
    void OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame) override;
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 lengthInFrames, long sampleRate) override;

private:
    void startTimerIfNeeded();
    juce::int64 frameAt(int x) const;

    CoreView& coreView;
    IAudioMixer::Ptr mixer;
    IAudioStream2::Ptr stream;
    OverviewScale scale;
    bool displayed = true;
    bool stopRequested = false;
    juce::int64 playPosition = 0;
    int cursorX = 0;
};
} // namespace oc
