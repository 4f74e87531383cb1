#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace oc
{

/** What we know about one image: where a picture found on the web lives, the fixed image sizes of
    the desktop build, the MIME type and extension maps, and the routines that write album images.

    The resize routines keep no state and may run on any thread ([[ any_thread ]]). */
class OrvaImage
{
public:
    OrvaImage() = default;

    const juce::String& Url() const { return url; }
    void Url(const juce::String& value) { url = value; }
    const juce::String& Description() const { return description; }
    void Description(const juce::String& value) { description = value; }
    const juce::String& MimeType() const { return mimeType; }
    void MimeType(const juce::String& value) { mimeType = value; }
    int Width() const { return width; }
    void Width(int value) { width = value; }
    int Height() const { return height; }
    void Height(int value) { height = value; }
    const std::vector<uint8_t>& Data() const { return data; }
    void Data(const std::vector<uint8_t>& value) { data = value; }

    static int SlideshowPortraitWidth() { return 768; }
    static int SlideshowPortraitHeight() { return 640; }
    static int SlideshowLandscapeWidth() { return 1024; }
    static int SlideshowLandscapeHeight() { return 768; }
    static int SlideshowThumbnailDimension() { return 128; }
    static int NowPlayingDimension() { return 256; }
    static int PlaylistDimension() { return 109; }
    /** Number of artist thumbnails kept. */
    static int ThumbCount() { return 18; }

    static bool IsPNG(const juce::String& mimeType);
    static bool IsJPEG(const juce::String& mimeType);
    /** ".jpg", ".png" or ".unknown"; the comparison is exact. */
    static juce::String GetFileExtension(const juce::String& mimeType);
    /** "image/jpeg", "image/png" or the empty text; the comparison is exact. */
    static juce::String GetContentTypeByFileExtension(const juce::String& extension);

    /** Scales the image to width by height, clips it to `clip` and writes it as a JPEG file.

        The file is written beside the target under a temporary name first, so a reader never sees
        half an image; on any failure neither the target nor the temporary file is left behind.
        Returns true on success; failures are traced, never thrown. */
    static bool ResizeImage(juce::Image& image, const juce::File& target, int width, int height,
                            const juce::Rectangle<int>& clip, float quality);

    /** Fills a width by height frame: the image is scaled until it covers the frame, then centred
        horizontally when it is wider than the frame, or its top part is taken when it is taller. */
    static bool ResizeImage(juce::Image& image, const juce::File& target, int width, int height,
                            float quality);

    /** Writes the centred size by size square of the image. */
    static bool ResizeImage(juce::Image& image, const juce::File& target, int size, float quality);

private:
    juce::String url;
    juce::String description;
    juce::String mimeType;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;
};

} // namespace oc
