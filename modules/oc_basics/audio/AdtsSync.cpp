#include <oc_basics/audio/AdtsSync.h>

#include <cstring>

namespace oc
{
namespace
{
constexpr size_t headerBytes = 7;
constexpr int maxFrameLength = 8191; // 13 bits
constexpr int firstReservedSamplingIndex = 13;
} // namespace

bool AdtsSync::readHeader(const juce::uint8* b, Header& header)
{
    if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0)
        return false;
    const int layer = (b[1] >> 1) & 3;
    const bool crcPresent = (b[1] & 1) == 0;
    const int samplingIndex = (b[2] >> 2) & 0xF;
    const int length = ((b[3] & 3) << 11) | (b[4] << 3) | (b[5] >> 5);
    const int headerLength = (int) headerBytes + (crcPresent ? 2 : 0);
    if (layer != 0 || samplingIndex >= firstReservedSamplingIndex || length < headerLength ||
        length > maxFrameLength)
        return false;
    header.frameLength = length;
    // MPEG version, layer, CRC flag, profile, sampling index, channel configuration: fixed for a stream.
    header.fixedFields = ((juce::uint32)(b[1] & 0x0F) << 16) | ((juce::uint32)(b[2] & 0xFD) << 8) |
                         (juce::uint32)(b[3] & 0xC0);
    return true;
}

AdtsSync::Chain AdtsSync::followChain(const juce::uint8* bytes, size_t size, size_t start)
{
    Header first{};
    if (size - start < headerBytes)
        return Chain::cutShort;
    if (!readHeader(bytes + start, first))
        return Chain::broken;
    size_t at = start + (size_t) first.frameLength;
    for (int frame = 1; frame < chainLength; ++frame)
    {
        if (at + headerBytes > size)
            return Chain::cutShort;
        Header next{};
        if (!readHeader(bytes + at, next) || next.fixedFields != first.fixedFields)
            return Chain::broken;
        at += (size_t) next.frameLength;
    }
    return Chain::holds;
}

AdtsSync::Result AdtsSync::find(const juce::uint8* bytes, size_t size, bool inputEnded)
{
    // A candidate whose chain runs past the bytes at hand is undecided. A false header claims a frame of
    // any length up to 8191 bytes, so a later candidate whose chain holds is preferred to it: the two
    // cannot both be frames, and the chain is the stronger evidence.
    constexpr size_t noCandidate = ~(size_t) 0;
    size_t undecided = noCandidate;
    size_t at = 0;
    while (at < size)
    {
        const auto* sync = static_cast<const juce::uint8*>(std::memchr(bytes + at, 0xFF, size - at));
        if (sync == nullptr)
            break;
        at = (size_t) (sync - bytes);
        if (inputEnded && at + headerBytes > size)
            break; // too short for a header, and nothing more comes
        const Chain chain = followChain(bytes, size, at);
        if (chain == Chain::holds)
            return {Verdict::found, at};
        if (chain == Chain::cutShort && undecided == noCandidate)
            undecided = at;
        ++at;
    }
    if (undecided != noCandidate)
        // Nothing after it contradicts this candidate: at the end it is the input's first frame (an input
        // of one or two frames, or one whose last frame is cut), otherwise only more bytes can tell.
        return {inputEnded ? Verdict::found : Verdict::needMore, undecided};
    return {inputEnded ? Verdict::none : Verdict::needMore, size};
}
} // namespace oc
