#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace oc
{
/** The size an image file declares in its header, read without decoding it, so that a small file that
    claims a huge picture (a few hundred kilobytes can declare 30000 x 30000 pixels, gigabytes once
    decoded) is refused before any pixel memory is taken. Knows the formats the program decodes: PNG,
    JPEG and GIF. [[ any_thread ]]
*/
class ImageHeader
{
public:
    /** The largest width and height accepted from an image that came from outside. */
    static constexpr int maximumSide = 4096;

    /** Width and height from the header, or nothing when the stream holds no header of a known format. */
    static std::optional<juce::Point<int>> readSize(juce::InputStream&);

    /** The decoded image of a file from outside (a download, a tag picture), or a null image when the
        file is not a known image or declares more than maximumSide pixels in either direction. */
    static juce::Image loadOutsideImage(const juce::File&);
};
} // namespace oc
