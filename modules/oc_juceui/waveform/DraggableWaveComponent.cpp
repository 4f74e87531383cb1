/*
 * Draws the waveform around one frame and lets a sideways drag move that frame. The shared state
 * is position: the followed value sets it while no button is down, a drag sets it otherwise, and
 * paint puts it under the playhead line. A drag passes its frame to onPositionDragged, whose
 * answer is the one shown, and the release hands a start frame to onPlayFrom. Until OnPrepared has
 * given a length, a drag has no bounds here.
 */
#include <oc_juceui/waveform/DraggableWaveComponent.h>

#include <oc_juceui/waveform/WaveformColumns.h>

#include <oc_engine/core/CoreView.h>

#include <cmath>

namespace oc
{
DraggableWaveComponent::DraggableWaveComponent(CoreView& cv, IAudioMixer::Ptr m, IAudioStream2::Ptr s,
                                               AudioThumbnailImage& img)
    : coreView(cv), mixer(std::move(m)), stream(std::move(s)), image(img)
{
    setOpaque(true);
    if (stream != nullptr)
        stream->addListener(this, &coreView);
    followed.addListener(this);
    image.addListener(this);
}

DraggableWaveComponent::~DraggableWaveComponent()
{
    if (stream != nullptr)
        stream->removeListener(this);
    image.removeListener(this);
    followed.removeListener(this);
}

void DraggableWaveComponent::setValueToListenTo(juce::Value& value)
{
    followed.referTo(value);
}

void DraggableWaveComponent::setHorizontalZoom(float z)
{
    // NaN would pass through jlimit's comparisons unchanged and spoil the later divisions, so
    // non-finite input becomes 0.5.
    zoom = std::isfinite(z) ? juce::jlimit(minimumZoom, maximumZoom, z) : 0.5f;
    repaint();
}

void DraggableWaveComponent::setPlayheadPosition(float fraction)
{
    playhead = juce::jlimit(0.0f, 1.0f, fraction);
    repaint();
}

double DraggableWaveComponent::getFramesPerPixel() const
{
    return (double) image.getSamplesPerPixel() / zoom;
}

void DraggableWaveComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::darkgrey);
    const int w = getWidth(), h = getHeight();
    const int p = juce::roundToInt((float) w * playhead);
    const double fpp = getFramesPerPixel();
    // The position lies at pixel p, so the left edge is p pixels earlier: at width 400, playhead
    // 0.5 and 1024 frames per pixel it is position - 204800.
    WaveformColumns::drawRecords(g, image.getThumbnail(), (double) position - p * fpp, fpp, length, w, h,
                                 columns);
    g.setColour(juce::Colours::black);
    g.fillRect(p - 1, 0, 3, h);
    g.setColour(juce::Colours::white);
    g.fillRect(p, 0, 1, h);
}

void DraggableWaveComponent::mouseDown(const juce::MouseEvent& e)
{
    lastMouseX = e.x;
    dragFrames = (double) position;
    // Set even when dragging is disabled, so the followed value cannot move the waveform while the
    // button is down; mouseUp clears it in both cases.
    dragging = true;
    if (!draggable)
        return;
    if (playing && mixer != nullptr)
        mixer->SetPlay(false);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableWaveComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging || !draggable)
        return;
    const int dx = e.x - lastMouseX;
    if (dx == 0)
        return;
    lastMouseX = e.x;
    // Dragging the waveform to the right moves back in time.
    dragFrames -= dx * getFramesPerPixel();
    // dragFrames keeps the unrounded sum, so fractions of a frame are not lost between steps; only
    // the frame handed on is rounded and limited.
    auto frame = (juce::int64) std::llround(dragFrames);
    if (length > 0)
        frame = juce::jlimit<juce::int64>(0, length, frame);
    if (onPositionDragged)
        frame = onPositionDragged(frame);
    position = frame;
    repaint();
}

void DraggableWaveComponent::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    if (!draggable)
        return;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    // With an offset of -3 seconds at 44100 Hz, position 441000 gives 308700.
    const auto from = position + (juce::int64)(playPosOffset * sampleRate);
    if (onPlayFrom)
        onPlayFrom(from);
}

void DraggableWaveComponent::valueChanged(juce::Value& value)
{
    // A void value would convert to 0 and throw the view back to the start.
    if (dragging || value.getValue().isVoid())
        return;
    position = (juce::int64) value.getValue();
    repaint();
}

void DraggableWaveComponent::imageUpdated(AudioThumbnailImage*)
{
    repaint();
}

void DraggableWaveComponent::OnPlay(IAudioStream2::Ptr, bool isPlaying)
{
    playing = isPlaying;
}

void DraggableWaveComponent::OnPrepared(IAudioStream2::Ptr s, juce::int64, juce::int64,
                                        juce::int64 lengthInFrames, long rate)
{
    if (s == nullptr || rate <= 0 || lengthInFrames <= 0)
        return;
    sampleRate = (double) rate;
    length = lengthInFrames;
    repaint();
}
} // namespace oc
