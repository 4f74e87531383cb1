#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oc
{
/** The four Open Sans faces the theme draws its default font with, read once from the font folder:
    $ORVANE_FONTS_DIR, else Debian's fonts-open-sans folder. A missing face is null, and the theme then
    falls back to the system's sans-serif.
    [[ message_thread ]]
*/
class OpenSansTypefaces
{
public:
    /** The face for the style: bold is drawn with the semibold face. Null when it cannot be loaded. */
    static juce::Typeface::Ptr get(bool bold, bool italic);

    /** The file name of the face for the style ("OpenSans-SemiboldItalic.ttf"). */
    static juce::String fileNameFor(bool bold, bool italic);
    /** The face for the style read from that folder; null when the file is missing or not a font. */
    static juce::Typeface::Ptr load(const juce::File& folder, bool bold, bool italic);
    /** The folder the faces are read from. */
    static juce::File fontFolder();
};
} // namespace oc
