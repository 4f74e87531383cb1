/*
 * Lets the user trim a track with two bars and keeps the range they stand for in frames. The bars'
 * mouse events reach BeginEndMarkerComponent as their listener; a drag is turned into a frame,
 * limited by moveBeginTo or moveEndTo, and sent out by publish, which also places the bars again.
 * OnPrepared supplies the length and the starting range, and moves are refused until it has run
 * with usable figures.
 */
#include <oc_juceui/waveform/MarkerComponent.h>

#include <oc_engine/core/CoreView.h>

namespace oc
{
void MarkerComponent::paint(juce::Graphics& g)
{
    // The cast picks the withAlpha overload that takes 0 to 255; the other one takes a float from
    // 0 to 1.
    g.fillAll(juce::Colour(151, 255, 199).withAlpha((juce::uint8)(hover ? 130 : 100)));
}

void MarkerComponent::mouseEnter(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    hover = true;
    repaint();
}

void MarkerComponent::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    hover = false;
    repaint();
}

void MarkerComponent::mouseDown(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::IBeamCursor);
}

void MarkerComponent::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

//==================================================================================================
BeginEndMarkerComponent::BeginEndMarkerComponent(CoreView& cv, IAudioMixer::Ptr m, IAudioStream2::Ptr s)
    : coreView(cv), mixer(std::move(m)), stream(std::move(s))
{
    // Clicks between the bars go through to whatever lies beneath; only the bars themselves take
    // them.
    setInterceptsMouseClicks(false, true);
    for (auto* marker : {&beginMarker, &endMarker})
    {
        addAndMakeVisible(marker);
        marker->addMouseListener(this, false);
    }
    if (stream != nullptr)
        stream->addListener(this, &coreView);
}

BeginEndMarkerComponent::~BeginEndMarkerComponent()
{
    if (stream != nullptr)
        stream->removeListener(this);
    beginMarker.removeMouseListener(this);
    endMarker.removeMouseListener(this);
}

bool BeginEndMarkerComponent::hasChanges() const
{
    // The moved flag is needed as well, because OnPrepared may already have limited the medium's
    // points or replaced an out point of 0 with the length.
    return moved && (begin != mediumIn || end != mediumOut);
}

juce::int64 BeginEndMarkerComponent::moveBeginTo(juce::int64 frame)
{
    if (!prepared)
        return begin;
    // At 44100 Hz and an end of 441000 the begin stops at 396900. An end below one second leaves
    // only 0.
    begin = juce::jlimit<juce::int64>(0, juce::jmax<juce::int64>(0, end - getMinimumRange()), frame);
    moved = true;
    publish();
    return begin;
}

juce::int64 BeginEndMarkerComponent::moveEndTo(juce::int64 frame)
{
    if (!prepared)
        return end;
    // The lower bound is cut to the length, so with less than a second left after begin the end
    // can only be the length.
    end = juce::jlimit<juce::int64>(juce::jmin(scale.length, begin + getMinimumRange()), scale.length, frame);
    moved = true;
    publish();
    return end;
}

void BeginEndMarkerComponent::playFrom(juce::int64 frame)
{
    if (stream == nullptr || mixer == nullptr)
        return;
    // The seek comes before SetPlay, so that playback does not start from the old position.
    stream->setPlayPos(juce::jlimit(begin, juce::jmax(begin, end), frame));
    mixer->SetPlay(true);
}

void BeginEndMarkerComponent::publish()
{
    beginValue = begin;
    endValue = end;
    placeBars();
    repaint();
    if (onRangeChanged)
        onRangeChanged();
}

void BeginEndMarkerComponent::placeBars()
{
    scale.width = getWidth();
    // A bar is centred on its frame; the scale's inset keeps it inside at either extreme.
    const int h = getHeight();
    beginMarker.setBounds(scale.offsetOf(begin), 0, MarkerComponent::barWidth, h);
    endMarker.setBounds(scale.offsetOf(end), 0, MarkerComponent::barWidth, h);
}

void BeginEndMarkerComponent::resized()
{
    placeBars();
}

void BeginEndMarkerComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::lightgrey.withAlpha(0.2f));
    g.fillRect(0, 0, beginMarker.getX(), getHeight());
    g.fillRect(endMarker.getRight(), 0, getWidth() - endMarker.getRight(), getHeight());
}

void BeginEndMarkerComponent::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent != &beginMarker && e.eventComponent != &endMarker)
        return;
    // Where within the bar it was grabbed; mouseDrag subtracts this, or the bar would jump to put
    // its left edge under the mouse.
    grabOffset = e.getMouseDownX();
    if (mixer != nullptr)
        mixer->SetPlay(false);
}

void BeginEndMarkerComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (e.eventComponent != &beginMarker && e.eventComponent != &endMarker)
        return;
    // The bar's left edge within the inner width is the offset of the frame it stands for.
    const int x = e.getEventRelativeTo(this).getPosition().x - grabOffset;
    const auto frame = scale.frameOf((double) x);
    if (e.eventComponent == &beginMarker)
        moveBeginTo(frame);
    else
        moveEndTo(frame);
}

void BeginEndMarkerComponent::mouseUp(const juce::MouseEvent& e)
{
    // The end bar relies on playFrom's limits when the range is shorter than three seconds: an end
    // of 88200 at 44100 Hz asks for -44100 and plays from begin.
    if (e.eventComponent == &beginMarker)
        playFrom(begin);
    else if (e.eventComponent == &endMarker)
        playFrom(end - (juce::int64)(3.0 * sampleRate));
}

void BeginEndMarkerComponent::OnPlayPos(IAudioStream2::Ptr, juce::int64 frame)
{
    const auto previous = lastPlayPos;
    // Stored on every call, so the next one measures its step from here. At 44100 Hz with the end
    // at 441000, a step from 440000 to 441500 pauses, one from 300000 to 450000 does not.
    lastPlayPos = frame;
    // Only playing across the end pauses: a seek that jumps past it does not.
    if (prepared && previous < end && frame >= end && frame - previous <= (juce::int64) sampleRate &&
        mixer != nullptr)
        mixer->SetPlay(false);
}

void BeginEndMarkerComponent::OnPrepared(IAudioStream2::Ptr s, juce::int64 inSample, juce::int64 outSample,
                                         juce::int64 lengthInFrames, long rate)
{
    if (s == nullptr || rate <= 0 || lengthInFrames <= 0)
    {
        // Unusable figures hide the bars only before the first usable ones; after that the known
        // range stays.
        if (!prepared)
            setVisible(false);
        return;
    }
    sampleRate = (double) rate;
    scale.length = lengthInFrames;
    // The user's range stays when the medium is announced again.
    if (!moved)
    {
        mediumIn = inSample;
        mediumOut = outSample;
        begin = juce::jlimit<juce::int64>(0, lengthInFrames, inSample);
        // An out point of 0 or less is taken as the end of the track.
        end = outSample <= 0 ? lengthInFrames : juce::jlimit<juce::int64>(begin, lengthInFrames, outSample);
        beginValue = begin;
        endValue = end;
    }
    prepared = true;
    placeBars();
    setVisible(true);
    repaint();
    if (onRangeChanged)
        onRangeChanged();
}
} // namespace oc
