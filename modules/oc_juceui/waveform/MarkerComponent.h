#pragma once

#include <oc_juceui/waveform/OverviewScale.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioStream2.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
class CoreView;

/** A 4-pixel bar the user drags sideways; its owner decides where it may go. */
class MarkerComponent : public juce::Component
{
public:
    static constexpr int barWidth = 4;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    bool hover = false;
};

/** The begin and end bars over the overview waveform, and the trimmed range they stand for.

    The range is kept in exact sample frames; the bars only show it. It changes only when the user moves a
    bar or a detail view, never because a bar was placed, and the begin always stays at least a second before
    the end. The published values (begin and end frames as int64) are what the trim dialog hands on.
    Pressing a bar pauses the preview, letting go plays from the range's begin or three seconds before its
    end, and the preview pauses when it plays past the end. [[ message_thread ]]
*/
class BeginEndMarkerComponent : public juce::Component, public IAudioStream2::Listener
{
public:
    BeginEndMarkerComponent(CoreView& coreView, IAudioMixer::Ptr mixer, IAudioStream2::Ptr stream);
    ~BeginEndMarkerComponent() override;

    juce::Value& getBeginValue() { return beginValue; }
    juce::Value& getEndValue() { return endValue; }

    juce::int64 getBegin() const { return begin; }
    juce::int64 getEnd() const { return end; }
    juce::int64 getLengthInFrames() const { return scale.length; }
    double getSampleRate() const { return sampleRate; }
    bool isPrepared() const { return prepared; }
    /** The smallest range: one second. */
    juce::int64 getMinimumRange() const { return (juce::int64) sampleRate; }
    /** The user moved the range away from the medium's own in and out points. */
    bool hasChanges() const;
    /** The range is one a track can be trimmed to. */
    bool isValidRange() const { return prepared && end - begin >= getMinimumRange(); }

    /** A begin or end proposed by a detail view; returns the frame taken after holding the bars apart. */
    juce::int64 moveBeginTo(juce::int64 frame);
    juce::int64 moveEndTo(juce::int64 frame);
    /** Seeks the preview to frame, kept within the range, and plays. */
    void playFrom(juce::int64 frame);

    /** Called after every change of the range or of what is known about the track. */
    std::function<void()> onRangeChanged;

    MarkerComponent& getBeginMarker() { return beginMarker; }
    MarkerComponent& getEndMarker() { return endMarker; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    void OnPlayPos(IAudioStream2::Ptr stream, juce::int64 frame) override;
    void OnPrepared(IAudioStream2::Ptr stream, juce::int64 inSample, juce::int64 outSample,
                    juce::int64 lengthInFrames, long sampleRate) override;

private:
    void placeBars();
    void publish();

    CoreView& coreView;
    IAudioMixer::Ptr mixer;
    IAudioStream2::Ptr stream;
    juce::Value beginValue, endValue;
    double sampleRate = 44100.0;
    OverviewScale scale;
    juce::int64 begin = 0, end = 0;
    juce::int64 mediumIn = 0, mediumOut = 0;
    bool prepared = false;
    bool moved = false;
    MarkerComponent beginMarker, endMarker;
    int grabOffset = 0;
    juce::int64 lastPlayPos = 0;
};
} // namespace oc
