/*
 * Draws a line at the stream's play position and turns mouse presses and drags into seeks.
 * OnPlayPos() only stores the reported frame; a 40 ms timer converts it into a pixel and repaints
 * when that pixel changes. The same scale and inset serve both directions, so a press and the line
 * agree about the frame. The listener on the stream moves along whenever the mixer's current
 * stream changes.
 */
#include <oc_juceui/waveform/TransportCursor.h>

#include <oc_engine/core/CoreView.h>

namespace oc
{
TransportCursor::TransportCursor(CoreView& cv, IAudioMixer::Ptr m) : coreView(cv), mixer(std::move(m))
{
    if (mixer != nullptr)
        mixer->AddListener(this, &coreView);
}

TransportCursor::~TransportCursor()
{
    stopTimer();
    if (stream != nullptr)
        stream->removeListener(this);
    if (mixer != nullptr)
        mixer->RemoveListener(this);
}

void TransportCursor::setCursorDisplayed(bool shouldDisplay)
{
    displayed = shouldDisplay;
    startTimerIfNeeded();
}

// Hiding doesn't stop the timer here: it sets stopRequested, and the next tick does one last
// update before it stops. Showing again before that tick withdraws the request.
void TransportCursor::startTimerIfNeeded()
{
    if (displayed)
    {
        stopRequested = false;
        startTimer(40);
    }
    else
    {
        stopRequested = true;
    }
}

juce::int64 TransportCursor::frameAt(int x) const
{
    return scale.frameOf((double) (x - OverviewScale::inset));
}

void TransportCursor::setPosition(int x)
{
    // From a stream change until OnPrepared() brings a length, the length is 0 and seeks are
    // dropped.
    if (stream != nullptr && scale.length > 0)
        stream->setPlayPos(frameAt(x));
}

void TransportCursor::resized()
{
    scale.width = getWidth();
}

void TransportCursor::paint(juce::Graphics& g)
{
    if (!displayed || scale.length <= 0)
        return;
    const int h = getHeight();
    g.setColour(juce::Colours::black);
    g.fillRect(cursorX - 1, 0, 3, h);
    g.setColour(juce::Colours::white);
    g.fillRect(cursorX, 0, 1, h);
}

void TransportCursor::timerCallback()
{
    const int x = OverviewScale::inset + scale.offsetOf(playPosition);
    if (x != cursorX)
    {
        // Both the old and the new place are repainted, or the old line would stay. With cursorX
        // 10 the strip covers pixels 8 to 12, and paint() fills 9 to 11.
        repaint(cursorX - 2, 0, 5, getHeight());
        cursorX = x;
        repaint(cursorX - 2, 0, 5, getHeight());
    }
    if (stopRequested)
    {
        stopRequested = false;
        stopTimer();
    }
}

void TransportCursor::mouseDown(const juce::MouseEvent& e)
{
    if (!displayed)
        return;
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    setPosition(e.x);
    startTimerIfNeeded();
    if (mixer != nullptr)
        mixer->SetPlay(true);
}

void TransportCursor::mouseDrag(const juce::MouseEvent& e)
{
    if (displayed)
        setPosition(e.x);
}

void TransportCursor::mouseUp(const juce::MouseEvent&)
{
    if (!displayed)
        return;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    startTimerIfNeeded();
}

void TransportCursor::OnCurrentStreamChanged(IAudioStream2::Ptr newStream)
{
    if (stream != nullptr)
        stream->removeListener(this);
    scale.length = 0;
    stream = newStream;
    if (stream != nullptr)
        stream->addListener(this, &coreView);
    startTimerIfNeeded();
}

void TransportCursor::OnPlayChanged(bool)
{
    startTimerIfNeeded();
}

void TransportCursor::OnPlayPos(IAudioStream2::Ptr s, juce::int64 frame)
{
    // A report from a stream that is no longer the current one must not move the line.
    if (s == stream)
        playPosition = frame;
}

void TransportCursor::OnPrepared(IAudioStream2::Ptr s, juce::int64, juce::int64, juce::int64 lengthInFrames,
                                 long rate)
{
    if (s == nullptr || s != stream || rate <= 0 || lengthInFrames <= 0)
        return;
    scale.length = lengthInFrames;
    startTimerIfNeeded();
    repaint();
}
} // namespace oc
