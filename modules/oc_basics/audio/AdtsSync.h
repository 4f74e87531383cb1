#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace oc
{
/** Finds the first ADTS frame that can be trusted in bytes that were cut at an arbitrary point.

    A recording starts wherever the recorder cut the received stream, so its first bytes are usually the
    rest of a frame, and that rest may hold a 0xFFF sync word followed by a header-like pattern. A sync word
    is only trusted when its header is valid and its frame length leads to the next valid header with the
    same fixed fields (MPEG version, layer, profile, sampling index, channel configuration), over
    `chainLength` frames in a row.
*/
class AdtsSync
{
public:
    /** Frames in a row whose headers must agree before the first of them is trusted. */
    static constexpr int chainLength = 3;

    enum class Verdict
    {
        found,    ///< position is the trusted frame's start
        needMore, ///< nothing decided from position on: look again from there once more bytes came
        none      ///< the input ended without a trustworthy frame; position is where the search stopped
    };

    struct Result
    {
        Verdict verdict;
        size_t position;
    };

    /** Looks through bytes [0, size) for the first candidate whose chain holds. Without one, the first
        candidate whose chain agrees up to the last byte is undecided: needMore while the input may grow,
        and trusted once inputEnded says that no more bytes follow (an input of one or two frames, or one
        whose last frame is cut), since nothing contradicts it. */
    static Result find(const juce::uint8* bytes, size_t size, bool inputEnded);

private:
    struct Header
    {
        int frameLength;
        juce::uint32 fixedFields;
    };

    /** Reads a header at bytes[0..6]; false when it is not a valid ADTS header. */
    static bool readHeader(const juce::uint8* bytes, Header& header);

    enum class Chain
    {
        holds,
        broken,
        cutShort
    };
    static Chain followChain(const juce::uint8* bytes, size_t size, size_t start);
};
} // namespace oc
