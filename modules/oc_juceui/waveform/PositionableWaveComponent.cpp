/*
 * Shows the whole track as a waveform with a cursor and trim bars above it. The waveform is drawn
 * into a cached bitmap when the size, the background or the thumbnail image changes; paint only
 * copies that bitmap, so a repaint does not merge the columns again.
 */
#include <oc_juceui/waveform/PositionableWaveComponent.h>

#include <oc_juceui/waveform/WaveformColumns.h>

namespace oc
{
PositionableWaveComponent::PositionableWaveComponent(CoreView& coreView, IAudioMixer::Ptr mixer,
                                                     IAudioStream2::Ptr stream, AudioThumbnailImage& img,
                                                     juce::TimeSliceThread&)
    : image(img), markers(coreView, mixer, stream), cursor(coreView, mixer)
{
    setOpaque(true);
    addAndMakeVisible(cursor);
    // Above the cursor, hidden until the stream is prepared.
    addChildComponent(markers);
    image.addListener(this);
}

PositionableWaveComponent::~PositionableWaveComponent()
{
    image.removeListener(this);
}

void PositionableWaveComponent::setBackgroundColour(const juce::Colour& colour)
{
    background = colour;
    refreshCachedImage();
}

void PositionableWaveComponent::resized()
{
    // Both children get the full area: the bars work out their scale from their own width, which
    // has to equal the width the waveform is drawn for.
    cursor.setBounds(getLocalBounds());
    markers.setBounds(getLocalBounds());
    refreshCachedImage();
}

void PositionableWaveComponent::refreshCachedImage()
{
    const int w = juce::jmax(1, getWidth()), h = juce::jmax(1, getHeight());
    if (!cached.isValid() || cached.getWidth() != w || cached.getHeight() != h)
        cached = juce::Image(juce::Image::RGB, w, h, false);
    juce::Graphics g(cached);
    g.fillAll(background);
    const OverviewScale scale{w, 0};
    // Offsets run from 0 to span() inclusive, hence one more column: a width of 404 has a span of
    // 400 and needs 401 columns.
    image.getOverviewColumns(scale.span() + 1, columns);
    columnsDrawn = 0;
    for (const auto& c : columns)
        if (!WaveformColumns::isEmpty(c))
            ++columnsDrawn;
    WaveformColumns::draw(g, columns, OverviewScale::inset, 0, h);
    repaint();
}

void PositionableWaveComponent::paint(juce::Graphics& g)
{
    g.drawImageAt(cached, 0, 0);
}

void PositionableWaveComponent::imageChanged(AudioThumbnailImage* changed)
{
    if (changed == &image)
        refreshCachedImage();
}

void PositionableWaveComponent::imageUpdated(AudioThumbnailImage* updated)
{
    if (updated == &image)
        refreshCachedImage();
}
} // namespace oc
