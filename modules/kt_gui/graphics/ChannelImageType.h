#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kt
{
/** Views one byte channel of an image as a single-channel image, without copying the pixels.
    [[ message_thread ]]
*/
class ChannelImageType
{
public:
    /** A read-only view over a whole source image: for a channel ≥ 0 the byte at that offset in every
        pixel, for a negative channel the colour bytes as RGB. */
    class ChannelPixelData : public juce::ImagePixelData
    {
    public:
        ChannelPixelData(const juce::Image& source, int channel);

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
        Ptr clone() override { return this; }
        std::unique_ptr<juce::ImageType> createType() const override;
        void initialiseBitmapData(juce::Image::BitmapData&, int x, int y,
                                  juce::Image::BitmapData::ReadWriteMode) override;

    private:
        juce::Image source;
        juce::Image::BitmapData sourceData;
        int channel;
    };

    /** An invalid image when the source is invalid or has no such channel. */
    static juce::Image fromImage(const juce::Image& image, int channel);
};
} // namespace kt
