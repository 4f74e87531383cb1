#pragma once

#include <cstddef>

namespace oc::detail
{
/** The length of the longest prefix of text[0, length) that does not end inside a UTF-8 sequence.

    Fixed-size formatting buffers cut text at a byte count; dropping a partial character keeps the
    result valid UTF-8.
*/
inline size_t utf8CompleteLength(const char* text, size_t length) noexcept
{
    size_t start = length;
    // Walk back over at most three continuation bytes to the lead byte of the last character.
    while (start > 0 && length - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    size_t needed = 1;
    if ((lead & 0xE0) == 0xC0)
        needed = 2;
    else if ((lead & 0xF0) == 0xE0)
        needed = 3;
    else if ((lead & 0xF8) == 0xF0)
        needed = 4;
    const size_t have = length - (start - 1);
    if (lead < 0x80)
        return length;
    return have < needed ? start - 1 : length;
}
} // namespace oc::detail
