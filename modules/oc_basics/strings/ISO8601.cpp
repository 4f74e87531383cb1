/*
 * Turns ISO 8601 text into a count of seconds. parseIso8601 looks at the first character: a "P"
 * hands the text to parseDuration, and anything else is read as date fields at fixed positions,
 * with an optional time, which mktime converts as local time. digitsAt has to accept a range
 * before numberAt reads it, since numberAt checks nothing. ISO8601::parse wraps this for callers
 * that want a plain long and a kind letter.
 */
#include <oc_basics/strings/ISO8601.h>

#include <oc_basics/strings/detail/Iso8601Parser.h>

#include <ctime>
#include <limits>

namespace oc
{
namespace detail
{
namespace
{
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool digitsAt(const juce::String& text, int start, int count)
{
    // Testing the length first keeps the loop inside the text.
    if (start + count > text.length())
        return false;
    for (int i = start; i < start + count; ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

int numberAt(const juce::String& text, int start, int count)
{
    int n = 0;
    for (int i = start; i < start + count; ++i)
        n = n * 10 + static_cast<int>(text[i] - '0');
    return n;
}

bool parseDuration(const juce::String& text, juce::int64& seconds)
{
    // The index of a letter in designators picks its factor here, so both lists must keep the same
    // order. M means minutes.
    static const juce::int64 unitSeconds[] = {86400, 3600, 60, 1};
    const juce::String designators("DHMS");
    int nextDesignator = 0;
    juce::int64 total = 0;
    int pos = 1;
    while (pos < text.length())
    {
        juce::int64 number = 0;
        while (pos < text.length() && isDigit(text[pos]))
        {
            // A number too large for any real duration is not one.
            if (number > 100000000000LL)
                return false;
            number = number * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos >= text.length())
            return false;
        const int designator = designators.indexOfChar(text[pos]);
        // An unknown letter gives -1, so this one test refuses unknown, repeated and misplaced
        // designators: in "P1H2D" the H sets nextDesignator to 2 and the D, at 0, fails.
        if (designator < nextDesignator)
            return false;
        nextDesignator = designator + 1;
        // Callers turn the seconds into milliseconds: anything that would not fit then is no duration.
        constexpr juce::int64 maxSeconds = std::numeric_limits<juce::int64>::max() / 1000;
        // Dividing the remaining room avoids the overflow a multiplication could cause. "P1D2H"
        // adds 86400 and then 7200, giving 93600.
        if (number > (maxSeconds - total) / unitSeconds[designator])
            return false;
        total += number * unitSeconds[designator];
        ++pos;
    }
    seconds = total;
    return true;
}
} // namespace

bool parseIso8601(const juce::String& text, bool allowSpace, Iso8601Value& value)
{
    if (text.startsWithChar('P'))
    {
        value.isDuration = true;
        return parseDuration(text, value.seconds);
    }

    int year = 0, month = 0, day = 0, pos = 0;
    // Each digitsAt proves the text long enough for the index after it, which at worst meets the
    // terminating zero.
    if (digitsAt(text, 0, 4) && text[4] == '-' && digitsAt(text, 5, 2) && text[7] == '-' &&
        digitsAt(text, 8, 2))
    {
        year = numberAt(text, 0, 4);
        month = numberAt(text, 5, 2);
        day = numberAt(text, 8, 2);
        pos = 10;
    }
    else if (digitsAt(text, 0, 8))
    {
        year = numberAt(text, 0, 4);
        month = numberAt(text, 4, 2);
        day = numberAt(text, 6, 2);
        pos = 8;
    }
    else
        return false;

    int hours = 0, minutes = 0, seconds = 0;
    if (pos < text.length())
    {
        const auto separator = text[pos];
        if (!(separator == 'T' || (allowSpace && separator == ' ')))
            return false;
        ++pos;
        if (digitsAt(text, pos, 4))
        {
            hours = numberAt(text, pos, 2);
            minutes = numberAt(text, pos + 2, 2);
            pos += 4;
        }
        else if (digitsAt(text, pos, 2) && text[pos + 2] == ':' && digitsAt(text, pos + 3, 2))
        {
            hours = numberAt(text, pos, 2);
            minutes = numberAt(text, pos + 3, 2);
            pos += 5;
        }
        else
            return false;
        if (text[pos] == ':')
            ++pos;
        if (pos < text.length())
        {
            // Seconds must end the text, so "12:30Z" and "12:30:05+01:00" are refused.
            if (!digitsAt(text, pos, 2) || pos + 2 != text.length())
                return false;
            seconds = numberAt(text, pos, 2);
        }
    }

    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    // A negative flag lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    value.isDuration = false;
    value.seconds = static_cast<juce::int64>(std::mktime(&tm));
    return true;
}
} // namespace detail

bool ISO8601::parse(const juce::String& text, long& when, char& kind)
{
    detail::Iso8601Value value;
    if (!detail::parseIso8601(text, false, value))
        return false;
    when = static_cast<long>(value.seconds);
    kind = value.isDuration ? 'D' : 'T';
    return true;
}
} // namespace oc
