#pragma once

#include <oc_juceui/waveform/AudioThumbnailImage.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioStream2.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
class CoreView;

/** A detail view: the waveform around one position under a fixed playhead line, painted straight from the
    envelope records at its zoom. Dragging the waveform sideways moves the position by whole frames, finer
    than the overview's pixels; letting go plays from there. [[ message_thread ]] */
class DraggableWaveComponent : public juce::Component,
                               public juce::Value::Listener,
                               public AudioThumbnailImage::Listener,
                               public IAudioStream2::Listener
{
public:
    DraggableWaveComponent(CoreView& coreView, IAudioMixer::Ptr mixer, IAudioStream2::Ptr stream,
                           AudioThumbnailImage& image);
    ~DraggableWaveComponent() override;

    /** The position follows this value (sample frames) while no drag runs. */
    void setValueToListenTo(juce::Value& value);
    /** Seconds added to the position when playback starts on release (negative: before it). */
    void setPlayPosOffset(double seconds) { playPosOffset = seconds; }
    /** Screen pixels per image column; limited to a sensible range so that a stored 0 cannot divide. */
    void setHorizontalZoom(float zoom);
    float getHorizontalZoom() const { return (float) zoom; }
    void setPlayheadPosition(float fraction);
    void setDraggable(bool shouldDrag) { draggable = shouldDrag; }

    /** Asked for the frame a drag may move to; returns the frame taken. */
    std::function<juce::int64(juce::int64)> onPositionDragged;
    /** Asked to play from a frame when a drag ends. */
    std::function<void(juce::int64)> onPlayFrom;

    juce::int64 getPositionFrame() const { return position; }
    /** Source frames one screen pixel shows. */
    double getFramesPerPixel() const;

    static constexpr float minimumZoom = 0.05f;
    static constexpr float maximumZoom = 20.0f;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void valueChanged(juce::Value& value) override;
    void imageUpdated(AudioThumbnailImage*) override;
    void OnPlay(IAudioStream2::Ptr stream, bool playing) override;
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 lengthInFrames, long sampleRate) override;

private:
    CoreView& coreView;
    IAudioMixer::Ptr mixer;
    IAudioStream2::Ptr stream;
    AudioThumbnailImage& image;
    juce::Value followed;
    double sampleRate = 44100.0;
    juce::int64 length = 0;
    juce::int64 position = 0;
    double dragFrames = 0.0;
    double zoom = 0.5;
    float playhead = 0.5f;
    bool dragging = false;
    bool draggable = true;
    bool playing = false;
    double playPosOffset = 0.0;
    int lastMouseX = 0;
    std::vector<Envelope> columns;
};
} // namespace oc
