/*
 * Follows the mixer's current stream and turns its reports into a time line, and mouse positions
 * into seeks. A new stream clears everything; until OnPrepared supplies a length, positions and
 * clicks are ignored and a faint line is drawn. Mouse events go through seekTo, which either sends
 * a seek or parks the target in pendingSeek, and the timer ends each seek's turn and sends the
 * parked one. Drawing and hit testing share getBarLeft and getBarRight, so both agree on where the
 * line lies.
 */
#include <oc_juceui/nowplaying/SeekBar.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/strings/StringUtils.h>

namespace oc
{
namespace
{
/** A seek is in flight until the stream reports a position near its target, but at least this long, so a
    drag sends at most ten a second. */
constexpr juce::uint32 minimumSeekTurnMs = 100;
/** ... and at most this long: a paused stream reports no position at all. */
constexpr juce::uint32 maximumSeekTurnMs = 500;
} // namespace

SeekBar::SeekBar(CoreView& cv) : coreView(cv), mixer(cv.getCore().getIMixer())
{
    // Without a mixer the flag stays false, and aboutToClose then leaves the null pointer alone.
    if (mixer != nullptr)
    {
        mixer->AddListener(this, &coreView);
        listeningToMixer = true;
    }
}

SeekBar::~SeekBar()
{
    aboutToClose();
}

void SeekBar::aboutToClose()
{
    // A second call, such as the destructor's after the owner's, finds the flag cleared and the
    // stream null and removes nothing twice.
    stopTimer();
    if (listeningToMixer)
    {
        mixer->RemoveListener(this);
        listeningToMixer = false;
    }
    if (stream != nullptr)
        stream->removeListener(this);
    stream = nullptr;
    coreView.flush();
}

void SeekBar::stopListeningToStream()
{
    if (stream != nullptr)
    {
        stream->removeListener(this);
        coreView.flush();
    }
}

//==================================================================================================
void SeekBar::OnCurrentStreamChanged(IAudioStream2::Ptr newStream)
{
    // With length at 0 the bar takes no seek until the new stream is prepared. The seek targets go
    // back to -1, so that a sample number sent to the old stream does not suppress the same one on
    // the new stream.
    position = outSample = inSample = duration = length = 0;
    seekInFlight = false;
    pendingSeek = lastSentSeek = -1;
    stopTimer();
    stopListeningToStream();
    stream = newStream;
    if (stream != nullptr)
        stream->addListener(this, &coreView);
    repaint();
}

// Reports from a stream that is no longer current are dropped. With in = 44100, out = 441000 and a
// rate of 44100, the duration is 396900 / 44100 = 9 whole seconds.
void SeekBar::OnPrepared(IAudioStream2::Ptr s, juce::int64 in, juce::int64 out, juce::int64 frames, long rate)
{
    if (s != stream || frames <= 0 || rate <= 0)
        return;
    length = frames;
    sampleRate = rate;
    inSample = juce::jlimit((juce::int64) 0, frames - 1, in);
    // An out point the scanner has not set yet means the medium's end.
    outSample = out > inSample ? juce::jmin(out, frames) : frames;
    duration = (outSample - inSample) / sampleRate;
    repaint();
}

void SeekBar::OnPlayPos(IAudioStream2::Ptr s, juce::int64 frame)
{
    if (s != stream || length <= 0)
        return;
    // Landing within one second of the target counts, as the reported frame need not match it
    // exactly.
    if (seekInFlight && std::abs(frame - lastSentSeek) <= sampleRate)
        seekLanded = true;
    // The texts show whole seconds: anything finer would repaint for nothing.
    const auto wholeSecond = [this](juce::int64 f)
    { return juce::jmax((juce::int64) 0, f - inSample) / sampleRate; };
    // Position is stored just when the shown second changes, so it can lag the stream by almost a
    // second. Leaving or reaching frame 0 counts as well, because paint draws the played part and
    // the knob for positions above 0.
    if (wholeSecond(frame) != wholeSecond(position) || (position == 0) != (frame == 0))
    {
        position = frame;
        repaint();
    }
}

//==================================================================================================
void SeekBar::mouseEnter(const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void SeekBar::mouseExit(const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void SeekBar::mouseDown(const juce::MouseEvent& e)
{
    seekTo(e.x, false);
}

void SeekBar::mouseDrag(const juce::MouseEvent& e)
{
    seekTo(e.x, false);
}

void SeekBar::mouseUp(const juce::MouseEvent& e)
{
    seekTo(e.x, true);
}

void SeekBar::seekTo(int x, bool final)
{
    if (stream == nullptr || length <= 0)
        return;
    const auto s = screenToSample(x);
    if (final)
    {
        // The release is where the user let go: it goes out whatever is in flight.
        pendingSeek = -1;
        // If the press already sent this very sample, the release sends nothing more.
        if (s != lastSentSeek && s != position)
            sendSeek(s);
        return;
    }
    // Back at the target already sent, a parked one is dropped, or it would later pull playback
    // away from the mouse.
    if (s == position || s == lastSentSeek)
    {
        pendingSeek = -1;
        return;
    }
    if (seekInFlight)
        pendingSeek = s;
    else
        sendSeek(s);
}

void SeekBar::sendSeek(juce::int64 sample)
{
    // The target is recorded before the stream is asked, so that a following report is compared
    // with the new target. Callers have checked that the stream is not null.
    lastSentSeek = sample;
    seekInFlight = true;
    seekLanded = false;
    seekSentAt = juce::Time::getMillisecondCounter();
    startTimer(20);
    stream->setPlayPos(sample);
}

void SeekBar::timerCallback()
{
    // Unsigned subtraction stays right when the millisecond counter wraps around to 0.
    const auto elapsed = juce::Time::getMillisecondCounter() - seekSentAt;
    // A seek that landed after 40 ms ends its turn at the first tick from 100 ms on; one that is
    // never confirmed ends it from 500 ms on.
    if (!(seekLanded && elapsed >= minimumSeekTurnMs) && elapsed < maximumSeekTurnMs)
        return;
    // Stopped before the parked seek goes out, since sendSeek starts the timer again for the next
    // turn.
    stopTimer();
    seekInFlight = false;
    if (pendingSeek >= 0 && stream != nullptr)
    {
        const auto next = pendingSeek;
        pendingSeek = -1;
        sendSeek(next);
    }
}

//==================================================================================================
double SeekBar::elapsedSeconds() const
{
    return sampleRate > 0 ? (double) juce::jmax((juce::int64) 0, position - inSample) / (double) sampleRate
                          : 0.0;
}

juce::String SeekBar::getElapsedText() const
{
    return position > inSample ? StringUtils::getDurationString(elapsedSeconds()) : juce::String("00:00");
}

juce::String SeekBar::getDurationText() const
{
    return StringUtils::getDurationString((double) duration);
}

float SeekBar::getBarLeft() const
{
    // The text starts at 4 and a gap of 4 follows it, so the line's start shifts when the elapsed
    // text changes width.
    return font.getStringWidthFloat(getElapsedText()) + 4.0f + 4.0f;
}

float SeekBar::getBarRight() const
{
    return (float) getWidth() - 4.0f - font.getStringWidthFloat(getDurationText()) - 4.0f;
}

juce::int64 SeekBar::screenToSample(int x) const
{
    const auto left = getBarLeft(), right = getBarRight();
    const int xl = (int) left, xr = (int) right;
    x = juce::jmin(juce::jmax(x, xl), xr);
    if (x >= xr)
        return juce::jmax(inSample, outSample - 1); // the ends are whole pixels: the last one is the end
    const double span = right - left;
    // With the line from 50 to 250, an in point of 1000 and 2000 kept frames, x = 150 gives 1000 +
    // 2000 * 100 / 200 = 2000.
    const auto offset = span > 0.0 ? (juce::int64)((double) keptFrames() * (double) (x - xl) / span) : 0;
    return juce::jlimit(inSample, juce::jmax(inSample, outSample - 1), inSample + offset);
}

void SeekBar::paint(juce::Graphics& g)
{
    auto& theme = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    const float h = (float) getHeight();
    const auto left = getBarLeft(), right = getBarRight();
    const float lineY = (h - 3.0f) * 0.5f;
    if (length <= 0)
    {
        g.setColour(theme.getTitlebarButtonNormalFillColour().withAlpha(0.2f));
        g.fillRect(left, lineY, right - left, 3.0f);
        return;
    }

    g.setFont(font);
    g.setColour(theme.getSecondaryTextColor());
    const juce::Rectangle<int> texts(4, 0, getWidth() - 8, getHeight());
    g.drawText(getElapsedText(), texts, juce::Justification::centredLeft, true);
    g.drawText(getDurationText(), texts, juce::Justification::centredRight, true);

    g.setColour(theme.getTitlebarButtonNormalFillColour());
    g.fillRect(left, lineY, right - left, 3.0f);
    if (position > 0)
    {
        // A position outside the kept part is drawn at the nearer end. On a line of 200 pixels,
        // 500 of 2000 kept frames fill 50; keptFrames is at least 1, so the division holds.
        const auto played = (float) juce::jlimit((juce::int64) 0, keptFrames(), position - inSample);
        const float playedWidth = played * ((right - left) / (float) keptFrames());
        g.setColour(theme.getHighlightBackgroundColour());
        g.fillRect(left, lineY, playedWidth, 3.0f);
        g.setColour(mouseOver ? theme.getTitlebarButtonMouseOverFillColour()
                              : theme.getTitlebarButtonNormalFillColour());
        // The knob is 3 pixels wide, centred on the end of the played part.
        g.fillRect(left + playedWidth - 1.5f, h * 0.25f, 3.0f, h * 0.5f);
    }
}
} // namespace oc
