/*
 * Maps JPEG and PNG MIME types to file extensions and back, and writes scaled, cropped JPEG copies
 * of an image. Two ResizeImage overloads only work out a scaled size and a crop rectangle; the
 * overload taking a clip then scales, crops and replaces the file. Unusable sizes are passed down
 * to it as well, so that failures share one clean-up path.
 */
#include <oc_data/images/OrvaImage.h>

#include <oc_basics/tracer/CTracer.h>

#include <algorithm>
#include <cmath>

namespace oc
{

bool OrvaImage::IsPNG(const juce::String& mimeType)
{
    return mimeType == "image/png";
}

bool OrvaImage::IsJPEG(const juce::String& mimeType)
{
    return mimeType == "image/jpeg";
}

juce::String OrvaImage::GetFileExtension(const juce::String& mimeType)
{
    if (IsJPEG(mimeType))
        return ".jpg";
    if (IsPNG(mimeType))
        return ".png";
    return ".unknown";
}

juce::String OrvaImage::GetContentTypeByFileExtension(const juce::String& extension)
{
    if (extension == ".jpg")
        return "image/jpeg";
    if (extension == ".png")
        return "image/png";
    return {};
}

bool OrvaImage::ResizeImage(juce::Image& image, const juce::File& target, int width, int height,
                            const juce::Rectangle<int>& clip, float quality)
{
    const juce::File folder = target.getParentDirectory();
    if (!folder.isDirectory())
        folder.createDirectory();

    // One generator per thread: images are written from several workers, and the shared one is not thread-safe.
    thread_local juce::Random random;
    const juce::String tempName = "temp_" + juce::String::toHexString(random.nextInt()) + ".jpg";
    const juce::File temp = folder.getChildFile(tempName);
    // FileOutputStream appends to an existing file, so a leftover of the same name has to go
    // first.
    temp.deleteFile();

    // Shared exit for failures. It also deletes a target left from an earlier successful call, so
    // callers must not count on the old image surviving.
    auto fail = [&]
    {
        target.deleteFile();
        temp.deleteFile();
        return false;
    };

    if (!image.isValid() || width <= 0 || height <= 0)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Could not rescale image");
        return fail();
    }
    const juce::Image scaled = image.rescaled(width, height, juce::Graphics::highResamplingQuality);
    if (!scaled.isValid())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Could not rescale image");
        return fail();
    }

    // The clip is in pixels of the scaled image. Parts outside it are cut off, which can make the
    // result smaller than the clip; no overlap at all is a failure.
    const juce::Rectangle<int> area = clip.getIntersection(scaled.getBounds());
    const juce::Image clipped = area.isEmpty() ? juce::Image() : scaled.getClippedImage(area);
    if (!clipped.isValid())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Could not clip image");
        return fail();
    }

    const juce::String targetPath = target.getFullPathName();
    // The inner block closes the stream before the file is moved.
    bool written = false;
    {
        juce::FileOutputStream stream(temp, 32768);
        if (!stream.openedOk())
        {
            CTracer::Instance().Write(CTracer::ERROR, "Could not open image at %s", targetPath.toRawUTF8());
            return fail();
        }
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(quality);
        written = jpeg.writeImageToStream(clipped, stream);
        stream.flush();
        // The encoder's result alone is not enough: buffered data may fail to reach the disk only
        // at the flush, for example when it is full.
        written = written && stream.getStatus().wasOk();
    }

    if (written)
    {
        target.deleteFile();
        if (temp.moveFileTo(target))
            return true;
    }
    CTracer::Instance().Write(CTracer::ERROR, "Could not write image to %s", targetPath.toRawUTF8());
    return fail();
}

bool OrvaImage::ResizeImage(juce::Image& image, const juce::File& target, int width, int height,
                            float quality)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    if (w == width && h == height)
        return ResizeImage(image, target, width, height, {0, 0, width, height}, quality);
    // Avoids dividing by zero below; the zero size makes the called overload fail and clean up.
    if (w <= 0 || h <= 0)
        return ResizeImage(image, target, 0, 0, {0, 0, width, height}, quality);

    // The factor must make both sides cover the frame; comparing the width quotient with the
    // height quotient (rather than the frame width over both sides) keeps non-square frames filled
    // without zooming further than needed. Rounding must never leave a side one pixel short.
    const double byWidth = (double) width / w;
    const double byHeight = (double) height / h;
    // The larger factor covers both sides. A 1000 x 500 image in a 768 x 640 frame has factors
    // 0.768 and 1.28; 1.28 gives 1280 x 640, and x becomes (1280 - 768) / 2 = 256.
    const double f = std::max(byWidth, byHeight);
    // The small addend stops a product just below a whole number from being truncated to one pixel
    // less.
    const int scaledWidth = std::max(width, (int) (w * f + 1.0e-9));
    const int scaledHeight = std::max(height, (int) (h * f + 1.0e-9));
    const int x = byHeight > byWidth ? (scaledWidth - width) / 2 : 0;
    return ResizeImage(image, target, scaledWidth, scaledHeight, {x, 0, width, height}, quality);
}

bool OrvaImage::ResizeImage(juce::Image& image, const juce::File& target, int size, float quality)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    if (w <= 0 || h <= 0)
        return ResizeImage(image, target, 0, 0, {0, 0, size, size}, quality);
    if (h > w)
    {
        // The shorter side becomes exactly size. For 300 x 500 and size 109 the height is 54500 /
        // 300 = 181, and y is 36. The 64-bit product cannot overflow.
        const int scaledHeight = (int) ((int64_t) h * size / w);
        const int y = (int) ((scaledHeight - size) * 0.5);
        return ResizeImage(image, target, size, scaledHeight, {0, y, size, size}, quality);
    }
    if (w > h)
    {
        // The same with the sides swapped: 640 x 480 at size 256 gives a width of 341 and an x of
        // 42.
        const int scaledWidth = (int) ((int64_t) w * size / h);
        const int x = (int) ((scaledWidth - size) * 0.5);
        return ResizeImage(image, target, scaledWidth, size, {x, 0, size, size}, quality);
    }
    return ResizeImage(image, target, size, size, {0, 0, size, size}, quality);
}

} // namespace oc
