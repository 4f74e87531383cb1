#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The one way JSON from outside the program (web API answers, node trees, station and feed records)
    is parsed. JUCE's reader recurses once per nesting level and does its number arithmetic without
    range checks, so a hostile or broken body could crash the process; the text is scanned first and
    refused when it nests deeper than maxDepth, is longer than maxBytes bytes or holds a number that fits
    neither a 64-bit integer nor a finite double. Only text that passes reaches juce::JSON.
    [[ any_thread ]]
*/
class GuardedJson
{
public:
    /** Deepest nesting of arrays and objects accepted. */
    static constexpr int maxDepth = 256;
    /** Longest text accepted, in UTF-8 bytes (the largest directory pages are a few megabytes). */
    static constexpr size_t maxBytes = 32u * 1024u * 1024u;

    struct Parsed
    {
        /** The parsed value; void when parsing failed. */
        juce::var value;
        /** Why parsing failed; empty on success. */
        juce::String failure;
        /** True when the guard refused the text before parsing (as opposed to a syntax error). */
        bool refused = false;

        bool ok() const { return failure.isEmpty(); }
    };

    static Parsed parse(const juce::String& text);
    /** Reads and parses a file; a file larger than maxBytes is refused without being read. */
    static Parsed parseFile(const juce::File& file);

    /** Empty when the text may be handed to juce::JSON, else the reason for refusing it. */
    static juce::String check(const juce::String& text);
};
} // namespace oc
