#include <kt_gui/graphics/ChannelImageType.h>

namespace kt
{
ChannelImageType::ChannelPixelData::ChannelPixelData(const juce::Image& image, int ch)
    : juce::ImagePixelData(ch >= 0 ? juce::Image::SingleChannel : juce::Image::RGB, image.getWidth(),
                           image.getHeight()),
      source(image),
      sourceData(source, juce::Image::BitmapData::readOnly),
      channel(ch)
{
}

std::unique_ptr<juce::LowLevelGraphicsContext> ChannelImageType::ChannelPixelData::createLowLevelContext()
{
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(this));
}

std::unique_ptr<juce::ImageType> ChannelImageType::ChannelPixelData::createType() const
{
    // Images converted or rescaled from the view are made through this type: without one they would
    // dereference nothing.
    return std::make_unique<juce::SoftwareImageType>();
}

void ChannelImageType::ChannelPixelData::initialiseBitmapData(juce::Image::BitmapData& data, int x, int y,
                                                              juce::Image::BitmapData::ReadWriteMode)
{
    data.data = sourceData.getPixelPointer(x, y) + juce::jmax(0, channel);
    data.size = sourceData.size - (size_t) (data.data - sourceData.data);
    data.pixelFormat = pixelFormat;
    data.lineStride = sourceData.lineStride;
    data.pixelStride = sourceData.pixelStride;
}

juce::Image ChannelImageType::fromImage(const juce::Image& image, int channel)
{
    if (!image.isValid())
        return {};
    juce::Image shared(image);
    const juce::Image::BitmapData probe(shared, juce::Image::BitmapData::readOnly);
    // A channel past the pixel's bytes would read the next pixel, and beyond the last one the bitmap's end.
    if (channel >= probe.pixelStride || (channel < 0 && probe.pixelStride < 3))
        return {};
    return juce::Image(new ChannelPixelData(image, channel));
}
} // namespace kt
