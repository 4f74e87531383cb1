#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Stateless text functions: the normalisation of radio metadata into comparable or presentable artist
    and title texts, the ICY metadata parser, duration and date formatting and JSON escaping.
    [[ any_thread ]]
*/
class StringUtils
{
public:
    /** A lower-case comparison key: bracketed sections and brackets removed, "&amp;" as "&", "&" written
        as "and" unless kept, "-" as blanks and apostrophes removed on request, ".mp3"/".wav" dropped. */
    static juce::String CleanString(juce::String text, bool keepAmpersand, bool removeApostrophes,
                                    bool dashesToSpaces);

    /** Whether the comparison keys of a and b are equal, or with prefix whether a's key starts with b's. */
    static bool CompareCleanedStrings(const juce::String& a, const juce::String& b, bool prefix);

    /** A presentable artist or title: decoded, stripped of brackets, file extensions and "feat." parts, and
        capitalised word by word. */
    static juce::String CleanedArtistTitleString(const juce::String& text);

    /** Upper case, with the German umlauts ä, ö, ü made capitals whatever the C library's locale. */
    static juce::String toUpperCase(const juce::String& text);
    /** The text on one line: line breaks and separators (CR, LF, tab, VT, FF, NEL, U+2028, U+2029)
        become spaces (or are left out when breaksAsSpaces is false), every other C0 or C1 control
        character and DEL is left out. */
    static juce::String singleLineText(const juce::String& text, bool breaksAsSpaces = true);

    /** The three texts, each cleaned with CleanedArtistTitleString, joined by single spaces. */
    static juce::String getTrackSearchKeywords(const juce::String& a, const juce::String& b,
                                               const juce::String& c);

    /** "mm:ss", or "h:mm:ss" when there are whole hours; 75 s gives "01:15", 3725 s "1:02:05". */
    static juce::String getDurationString(double seconds);

    /** The number in decimal, padded on the left with "0" to the width. */
    static juce::String getZeroPaddedString(int width, int number);

    /** The text without the characters outside the codes 32 to 125. */
    static juce::String getAsciiString(const juce::String& text);

    /** Bytes from outside as text, up to the first NUL: UTF-8 when they are well-formed UTF-8 (shortest
        forms only, no surrogates), else Windows-1252 (ISO-8859-1 with the printable characters of
        0x80 .. 0x9F), which is what older stations and servers send. Unlike
        juce::String::createStringFromData, no byte-order mark is looked for. */
    static juce::String fromUTF8OrWindows1252(const char* data, size_t size);

    /** The bytes of a file or an HTTP body as text: UTF-16 when they begin with a UTF-16 byte-order mark;
        else, after a UTF-8 byte-order mark if there is one, as fromUTF8OrWindows1252 reads them. */
    static juce::String textFromBytes(const void* data, size_t size);

    /** The text escaped for use inside a JSON string. */
    static juce::String escapeJSON(const juce::String& text);

    /** The name of the double-resolution PNG image: name followed by "@2x.png". */
    static juce::String getImageName(const juce::String& name);

    /** The local date and time: "dd.mm.yyyy HH:MM:SS " for "de", else "mm/dd/yyyy hh:MM:SS AM|PM". */
    static juce::String getDateTimeString(const juce::Time& time, const juce::String& language);

    /** Parses an ISO 8601 date ("yyyy-mm-dd" or "yyyymmdd", optionally "T" or " " and a local time of day;
        fractional seconds ignored) or a duration ("P" with D, H, M, S designators, taken as seconds after
        the epoch). False when the text is not one of these. */
    static bool parseISO8601DateTime(const juce::String& text, juce::Time& result);

    /** Reads "StreamTitle='Artist - Title';StreamUrl='...';" ICY metadata. Outputs the metadata does not
        mention keep their values. The artist is split off at the first " - ", else at the first "-"; a
        title without "-" gives an empty artist. With swapArtistAndTitle the two are exchanged. */
    static void parseShoutcastMetadata(const juce::String& metadata, bool swapArtistAndTitle,
                                       juce::String& artist, juce::String& title, juce::String& url);
};
} // namespace oc
