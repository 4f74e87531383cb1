#pragma once

#include <oc_juceui/waveform/AudioThumbnailImage.h>
#include <oc_juceui/waveform/MarkerComponent.h>
#include <oc_juceui/waveform/TransportCursor.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** The overview: the whole track's waveform across the component, with the trim bars and the play cursor on
    top. Its columns are merged from the image's columns by their extremes at the component's own width, so
    a short loud moment shows however long the track is. [[ message_thread ]] */
class PositionableWaveComponent : public juce::Component, public AudioThumbnailImage::Listener
{
public:
    PositionableWaveComponent(CoreView& coreView, IAudioMixer::Ptr mixer, IAudioStream2::Ptr stream,
                              AudioThumbnailImage& image, juce::TimeSliceThread& thread);
    ~PositionableWaveComponent() override;

    BeginEndMarkerComponent& getMarkers() { return markers; }
    TransportCursor& getCursor() { return cursor; }
    void setBackgroundColour(const juce::Colour& colour);
    void setCursorDisplayed(bool displayed) { cursor.setCursorDisplayed(displayed); }
    /** Whether any waveform column is drawn yet. */
    bool hasColumns() const { return columnsDrawn > 0; }

    void resized() override;
    void paint(juce::Graphics& g) override;

    void imageChanged(AudioThumbnailImage*) override;
    void imageUpdated(AudioThumbnailImage*) override;

private:
    void refreshCachedImage();

    AudioThumbnailImage& image;
    BeginEndMarkerComponent markers;
    TransportCursor cursor;
    juce::Colour background{juce::Colours::black};
    juce::Image cached;
    std::vector<Envelope> columns;
    int columnsDrawn = 0;
};
} // namespace oc
