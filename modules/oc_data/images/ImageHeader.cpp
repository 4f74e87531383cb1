/*
 * Finds the pixel size of an image from its header and decodes a file only if that size is
 * acceptable. readSize recognises the format by its first bytes and places the stream where that
 * format's reader expects it. The readers depend on that position and leave the stream further on,
 * so loadOutsideImage rewinds before decoding.
 */
#include <oc_data/images/ImageHeader.h>

#include <oc_basics/tracer/CTracer.h>

namespace oc
{
namespace
{
std::optional<juce::Point<int>> readPngSize(juce::InputStream& in)
{
    // Signature (8 bytes), then the first chunk, which must be IHDR: length, type, width, height.
    in.skipNextBytes(4);
    char type[4];
    if (in.read(type, 4) != 4 || std::memcmp(type, "IHDR", 4) != 0)
        return std::nullopt;
    const auto width = in.readIntBigEndian();
    const auto height = in.readIntBigEndian();
    // Signature, chunk length, type and the two sides take 8 + 4 + 4 + 4 + 4 = 24 bytes; a stream
    // that ended sooner holds no complete size.
    if (in.isExhausted() && in.getPosition() < 24)
        return std::nullopt;
    return juce::Point<int>(width, height);
}

std::optional<juce::Point<int>> readGifSize(juce::InputStream& in)
{
    // GIF stores both sides as unsigned little-endian 16-bit numbers; without the cast a width of
    // 40000 would become -25536.
    const auto width = (int) (juce::uint16) in.readShort();
    const auto height = (int) (juce::uint16) in.readShort();
    if (in.getPosition() < 10)
        return std::nullopt;
    return juce::Point<int>(width, height);
}

bool isStartOfFrame(int marker)
{
    // SOF0 to SOF15, except the Huffman table (C4), the reserved JPG marker (C8) and arithmetic
    // conditioning (CC), which share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks from marker to marker, skipping whole segments, until a frame header gives the size.
// Height comes before width there.
std::optional<juce::Point<int>> readJpegSize(juce::InputStream& in)
{
    while (!in.isExhausted())
    {
        if (in.readByte() != (char) 0xff)
            return std::nullopt;
        int marker = (juce::uint8) in.readByte();
        while (marker == 0xff && !in.isExhausted()) // fill bytes
            marker = (juce::uint8) in.readByte();
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a segment
        if (marker == 0xd9 || marker == 0xda)
            return std::nullopt; // end of image or scan data before any frame header
        const auto length = (int) (juce::uint16) in.readShortBigEndian();
        // The length counts its own two bytes, so a smaller value is invalid and would move the
        // position backwards below.
        if (length < 2)
            return std::nullopt;
        if (isStartOfFrame(marker))
        {
            in.readByte(); // sample precision
            const auto height = (int) (juce::uint16) in.readShortBigEndian();
            const auto width = (int) (juce::uint16) in.readShortBigEndian();
            // Component data follows the two sides in a complete frame header, so a stream that
            // ends here is cut short.
            if (in.isExhausted())
                return std::nullopt;
            return juce::Point<int>(width, height);
        }
        // The two length bytes are already read: a length of 16 leaves 14 bytes to skip to the
        // next marker.
        if (!in.setPosition(in.getPosition() + length - 2))
            return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

std::optional<juce::Point<int>> ImageHeader::readSize(juce::InputStream& in)
{
    juce::uint8 magic[8] = {};
    const auto got = in.read(magic, 8);
    static const juce::uint8 png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got == 8 && std::memcmp(magic, png, 8) == 0)
        return readPngSize(in);
    if (got >= 6 && (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0))
    {
        // Eight bytes were read for the signature test, but the GIF width starts right after the
        // six-byte version text.
        in.setPosition(6);
        return readGifSize(in);
    }
    if (got >= 3 && magic[0] == 0xff && magic[1] == 0xd8 && magic[2] == 0xff)
    {
        // Back to the third byte, the 0xff that opens the first marker after the start of the
        // image.
        in.setPosition(2);
        return readJpegSize(in);
    }
    return std::nullopt;
}

juce::Image ImageHeader::loadOutsideImage(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};
    const auto size = readSize(in);
    if (!size.has_value())
    {
        CTracer::Instance().Write(CTracer::ERROR, "Not a known image format: %s",
                                  file.getFileName().toRawUTF8());
        return {};
    }
    // A PNG side with its top bit set reads as a negative number, so the lower bound matters too.
    // A side of 4096 passes, 4097 is refused.
    if (size->x <= 0 || size->y <= 0 || size->x > maximumSide || size->y > maximumSide)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Image of %d x %d pixels refused (at most %d x %d): %s",
                                  size->x, size->y, maximumSide, maximumSide, file.getFileName().toRawUTF8());
        return {};
    }
    in.setPosition(0);
    return juce::ImageFileFormat::loadFrom(in);
}
} // namespace oc
