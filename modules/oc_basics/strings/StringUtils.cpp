/*
 * Cleans, compares, formats and decodes text, with no state kept between calls. Two cleaning paths
 * share stripAllSections: CleanString builds lower-case keys that CompareCleanedStrings matches,
 * while CleanedArtistTitleString builds capitalised text, also used by getTrackSearchKeywords. Raw
 * bytes enter through textFromBytes, which deals with byte-order marks and leaves the rest to
 * fromUTF8OrWindows1252. parseISO8601DateTime relies on the parser shared with ISO8601, and
 * parseShoutcastMetadata splits stream metadata into artist, title and URL.
 */
#include <oc_basics/strings/StringUtils.h>

#include <oc_basics/strings/detail/Iso8601Parser.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace oc
{
namespace
{
// Removes every section from an opening mark through the next closing mark, while the first opening mark
// comes before the first closing mark.
juce::String stripSections(juce::String text, juce::juce_wchar open, juce::juce_wchar close)
{
    // Each round removes at least the two marks, so the loop ends. Nested marks pair the first
    // opening with the first closing: "a (b (c) d)" becomes "a  d)", and the cleaning functions
    // remove the stray mark afterwards.
    for (;;)
    {
        const int start = text.indexOfChar(open);
        const int end = text.indexOfChar(close);
        if (start < 0 || end < 0 || start > end)
            return text;
        text = text.substring(0, start) + text.substring(end + 1);
    }
}

juce::String stripAllSections(juce::String text)
{
    text = stripSections(text, '[', ']');
    text = stripSections(text, '(', ')');
    return stripSections(text, '{', '}');
}

bool isWordCharacter(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c);
}

// Cuts the text before the first occurrence of marker (ignoring case) that starts a word, so "Daft Punk"
// keeps its "ft " and "Defeat " its "feat ".
juce::String cutBeforeWord(const juce::String& text, const juce::String& marker)
{
    int from = 0;
    for (;;)
    {
        const int at = text.indexOfIgnoreCase(from, marker);
        if (at < 0)
            return text;
        // The test for 0 comes first because there is no character before the start; a marker
        // there leaves an empty text. In "Daft Punk" the "ft " follows an "a", so the search goes
        // on one character later.
        if (at == 0 || !isWordCharacter(text[at - 1]))
            return text.substring(0, at).trim();
        from = at + 1;
    }
}

juce::String trimMetadataValue(const juce::String& value)
{
    return value.trimCharactersAtStart("'- ").trimCharactersAtEnd("'- ");
}

juce::String twoDigits(int n)
{
    return juce::String(n).paddedLeft('0', 2);
}
} // namespace

juce::String StringUtils::CleanString(juce::String text, bool keepAmpersand, bool removeApostrophes,
                                      bool dashesToSpaces)
{
    if (text.isEmpty())
        return text;
    text = stripAllSections(text);
    // Decoding has to come before "&" becomes "and", or "&amp;" would turn into "andamp;".
    text = text.replace("&amp;", "&");
    text = text.removeCharacters("()[]{}\n\r");
    if (!keepAmpersand)
        text = text.replace("&", "and");
    if (dashesToSpaces)
        text = text.replace("-", " ");
    if (removeApostrophes)
        text = text.removeCharacters("'");
    // endsWith minds case and the exact end, so lower-casing and trimming come before the
    // extension test.
    text = text.trim().toLowerCase();
    // Both extensions have four characters. They are tried in this order, once each: "a.wav.mp3"
    // ends as "a", but "a.mp3.wav" as "a.mp3".
    for (const char* extension : {".mp3", ".wav"})
        if (text.endsWith(extension))
            text = text.dropLastCharacters(4).trim();
    return text;
}

bool StringUtils::CompareCleanedStrings(const juce::String& a, const juce::String& b, bool prefix)
{
    // Both sides need the same options for the keys to be comparable: "Jay-Z & Co" and "jay z and
    // co" both give "jay z and co".
    const auto keyA = CleanString(a, false, true, true);
    const auto keyB = CleanString(b, false, true, true);
    return prefix ? keyA.startsWithIgnoreCase(keyB) : keyA.equalsIgnoreCase(keyB);
}

juce::String StringUtils::CleanedArtistTitleString(const juce::String& input)
{
    // Encoded parentheses are decoded first so that the section they enclose is stripped too.
    auto text = input.replace("%28", "(").replace("%29", ")");
    text = stripAllSections(text);
    text = text.removeCharacters("(){}[]");
    text = text.removeCharacters("\"#@,;:<>*^|?\\/~");
    // Unlike CleanString, this drops the extensions wherever they stand in the text.
    text = text.replace(".mp3", "", true).replace(".wav", "", true);
    // Blanks must be restored before the marker search: the "0" of a "%20" in front of "feat"
    // would count as a word character and hide the marker.
    text = text.replace("_", " ")
               .replace("&amp;", "&", true)
               .replace("%20", " ")
               .replace("%2d", "-", true)
               .replace("%21", "!");
    text = text.replace("%f6", juce::String::charToString(0xf6), true)
               .replace("%fc", juce::String::charToString(0xfc), true)
               .replace("%e4", juce::String::charToString(0xe4), true)
               .replace("%dc", juce::String::charToString(0xdc), true)
               .replace("%d6", juce::String::charToString(0xd6), true)
               .replace("%c4", juce::String::charToString(0xc4), true);
    text = text.replaceCharacter(0xa5, 'Y').replaceCharacter(0xc8, 'E');
    for (const char* marker : {"feat ", "ft. ", "ft ", "feat. "})
        text = cutBeforeWord(text, marker);

    juce::StringArray words;
    words.addTokens(text, " \t\r\n", "");
    juce::StringArray capitalised;
    for (const auto& word : words)
    {
        // Runs of blanks produce empty tokens; skipping them leaves single blanks after the join.
        if (word.isEmpty())
            continue;
        capitalised.add((toUpperCase(word.substring(0, 1)) + word.substring(1).toLowerCase()).trim());
    }
    return capitalised.joinIntoString(" ").trim();
}

juce::String StringUtils::toUpperCase(const juce::String& text)
{
    return text.toUpperCase()
        .replaceCharacter(0xe4, 0xc4)
        .replaceCharacter(0xf6, 0xd6)
        .replaceCharacter(0xfc, 0xdc);
}

juce::String StringUtils::getTrackSearchKeywords(const juce::String& a, const juce::String& b,
                                                 const juce::String& c)
{
    return CleanedArtistTitleString(a) + " " + CleanedArtistTitleString(b) + " " +
           CleanedArtistTitleString(c);
}

juce::String StringUtils::getDurationString(double seconds)
{
    const juce::RelativeTime time(seconds);
    // All three are whole totals with the sign dropped, so -75 s also reads "01:15". For 3725 s
    // they are 1, 62 and 3725, and the remainders by 60 below give "1:02:05".
    const auto hours = static_cast<juce::int64>(std::abs(std::trunc(time.inHours())));
    const auto minutes = static_cast<juce::int64>(std::abs(std::trunc(time.inMinutes())));
    const auto secs = static_cast<juce::int64>(std::abs(std::trunc(time.inSeconds())));
    juce::String result;
    if (hours > 0)
        result << juce::String(hours) << ":";
    result << twoDigits(static_cast<int>(minutes % 60)) << ":" << twoDigits(static_cast<int>(secs % 60));
    return result;
}

juce::String StringUtils::getZeroPaddedString(int width, int number)
{
    return juce::String(number).paddedLeft('0', width);
}

juce::String StringUtils::getAsciiString(const juce::String& text)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= 32 && c <= 125)
            result += juce::String::charToString(c);
    }
    return result;
}

namespace
{
/** Whether the bytes are UTF-8 as the standard defines it: every character in its shortest form, none in
    the UTF-16 surrogate range or beyond U+10FFFF. JUCE's own check lets overlong forms through, and a
    juce::String holding one measures its characters' bytes shorter than it copies them. */
bool isWellFormedUTF8(const juce::uint8* bytes, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The allowed range of the second byte depends on the lead; the later ones are 0x80 .. 0xBF.
        size_t length = 0;
        juce::uint8 low = 0x80, high = 0xBF;
        // Leads that match no branch keep length 0 and are refused below: 0x80 to 0xBF are
        // continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and anything above
        // 0xF4 would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            // After 0xE0 a second byte under 0xA0 would be an overlong form of a code below
            // U+0800; after 0xED one above 0x9F would be a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // The remaining size is compared before bytes[i + 1] is read, so a sequence cut off by the
        // end fails without a read past it.
        if (length == 0 || size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}
} // namespace

juce::String StringUtils::fromUTF8OrWindows1252(const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    // Text ends at a NUL, in either reading.
    if (const auto* nul = static_cast<const char*>(std::memchr(data, 0, size)))
        size = (size_t) (nul - data);
    if (size == 0)
        return {};
    // The choice covers the whole text: a single malformed sequence sends all of it to the table
    // below. The bytes 63 61 66 E9 fail, as E9 needs two more, and become "café" there. The size
    // limit is there because fromUTF8 takes an int count.
    if (size <= (size_t) std::numeric_limits<int>::max() &&
        isWellFormedUTF8(reinterpret_cast<const juce::uint8*>(data), size))
        return juce::String::fromUTF8(data, (int) size);

    // 0x80 .. 0x9F; the five codes Windows-1252 leaves undefined keep their ISO-8859-1 meaning.
    static constexpr juce::juce_wchar high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::vector<juce::juce_wchar> chars;
    chars.reserve(size + 1);
    for (size_t i = 0; i < size; ++i)
    {
        const auto byte = (juce::uint8) data[i];
        if (byte == 0)
            break;
        // Byte 0x80 becomes high[0], the euro sign; from 0xA0 up, the byte is already its own
        // Unicode code.
        chars.push_back(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : (juce::juce_wchar) byte);
    }
    // CharPointer_UTF32 carries no length, so the string constructor needs this zero to find the
    // end.
    chars.push_back(0);
    return juce::String(juce::CharPointer_UTF32(chars.data()));
}

juce::String StringUtils::textFromBytes(const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    if (bytes == nullptr)
        return {};
    // The size is checked before the mark is read. UTF-16 has to be settled here, because its NUL
    // bytes would end the text early in fromUTF8OrWindows1252.
    if (size >= 2 && size <= (size_t) std::numeric_limits<int>::max() &&
        (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(bytes) ||
         juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(bytes)))
    {
        // JUCE reads UTF-16 in 16-bit loads: the bytes go to an aligned block first.
        const juce::MemoryBlock aligned(bytes, size);
        return juce::String::createStringFromData(aligned.getData(), (int) size);
    }
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark(bytes))
        return fromUTF8OrWindows1252(bytes + 3, size - 3);
    return fromUTF8OrWindows1252(bytes, size);
}

juce::String StringUtils::escapeJSON(const juce::String& text)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        switch (c)
        {
            case '\b':
                result << "\\b";
                break;
            case '\t':
                result << "\\t";
                break;
            case '\n':
                result << "\\n";
                break;
            case '\f':
                result << "\\f";
                break;
            case '\r':
                result << "\\r";
                break;
            case '"':
                result << "\\\"";
                break;
            case '\\':
                result << "\\\\";
                break;
            case '/':
                result << "\\/";
                break;
            default:
                if (c < 32)
                    result << "\\u" << juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 4);
                else
                    result += juce::String::charToString(c);
        }
    }
    return result;
}

juce::String StringUtils::getImageName(const juce::String& name)
{
    return name + "@2x.png";
}

juce::String StringUtils::getDateTimeString(const juce::Time& time, const juce::String& language)
{
    const int month = time.getMonth() + 1;
    const int hours = time.getHours();
    if (language.equalsIgnoreCase("de"))
        return twoDigits(time.getDayOfMonth()) + "." + twoDigits(month) + "." + juce::String(time.getYear()) +
               " " + twoDigits(hours) + ":" + twoDigits(time.getMinutes()) + ":" +
               twoDigits(time.getSeconds()) + " ";

    // The 12-hour clock: midnight is 12 AM, noon 12 PM.
    const int clockHour = hours % 12 == 0 ? 12 : hours % 12;
    return twoDigits(month) + "/" + twoDigits(time.getDayOfMonth()) + "/" + juce::String(time.getYear()) +
           " " + twoDigits(clockHour) + ":" + twoDigits(time.getMinutes()) + ":" +
           twoDigits(time.getSeconds()) + (hours < 12 ? " AM" : " PM");
}

bool StringUtils::parseISO8601DateTime(const juce::String& text, juce::Time& result)
{
    detail::Iso8601Value value;
    // Cutting at the last dot drops the fraction, which the parser would refuse; a text without a
    // dot stays whole.
    if (!detail::parseIso8601(text.upToLastOccurrenceOf(".", false, false), true, value))
        return false;
    // The parser limits a duration to what still fits in 64 bits after this multiplication.
    result = juce::Time(value.seconds * 1000);
    return true;
}

void StringUtils::parseShoutcastMetadata(const juce::String& metadata, bool swapArtistAndTitle,
                                         juce::String& artist, juce::String& title, juce::String& url)
{
    const auto parts = juce::StringArray::fromTokens(metadata, ";", "");
    for (const auto& part : parts)
    {
        if (part.startsWithIgnoreCase("streamtitle="))
        {
            const auto value = trimMetadataValue(part.substring(12));
            // The trimmed value is tested, so "- Song" counts as a title alone. The swap is not
            // applied here.
            if (!value.containsChar('-'))
            {
                artist = {};
                title = value;
                continue;
            }
            // "Jay-Z - Song": a dash with blanks around it separates better than the first dash.
            int split = value.indexOf(" - ");
            // The plus one moves from the blank to the dash: in "Jay-Z - Song" 5 becomes 6, and
            // the trims below remove the dash from the title part.
            if (split < 0)
                split = value.indexOfChar('-');
            else
                split += 1;
            artist = trimMetadataValue(value.substring(0, split));
            title = trimMetadataValue(value.substring(split));
            if (swapArtistAndTitle)
                std::swap(artist, title);
        }
        else if (part.startsWithIgnoreCase("streamurl="))
        {
            url = trimMetadataValue(part.substring(10));
        }
    }
}
juce::String StringUtils::singleLineText(const juce::String& text, bool breaksAsSpaces)
{
    juce::String line;
    line.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto c : text)
    {
        // Tabs and line breaks are controls as well, so the separator test decides first. CR LF
        // gives two blanks, one for each character.
        const bool separator = (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0x2028 || c == 0x2029;
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        if (separator && breaksAsSpaces)
            line += ' ';
        else if (!separator && !control)
            line += c;
    }
    return line;
}

} // namespace oc
