#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Path functions on texts with "/" as separator. [[ any_thread ]] */
class FileUtils
{
public:
    /** The name after the last "/", without the extension when the last "." comes after the last "/". */
    static juce::String BaseName(const juce::String& path);

    /** The text after the last "." when it comes after the last "/", else empty. */
    static juce::String Extension(const juce::String& path);

    /** The text after the last "/". */
    static juce::String Filename(const juce::String& path);

    /** The file itself when it does not exist, else the first free sibling "base (n).ext" (n = 1, 2, ...).
        A name without extension gets a trailing ".". */
    static juce::File UniquifyPath(const juce::String& path);

    /** A name that stays one entry inside its folder whatever text it came from (a tag, a URL): JUCE's
        legal file name without control characters, never "." or "..", trimmed, and cut at a character
        boundary to at most maxBytes of UTF-8 (file systems limit a name to 255 bytes). May be empty. */
    static juce::String LegalFileName(const juce::String& text, int maxBytes = 255);

    /** The current local time as YYYYMMDDHHMMSSmmm followed by the calling thread's id ("0x..."). */
    static juce::String UniqueBaseName();
};
} // namespace oc
