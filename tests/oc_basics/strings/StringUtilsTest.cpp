/*
 * Runs the StringUtils helpers over tables of inputs and expected results: cleaning and comparing
 * titles, formatting numbers, durations and dates, decoding raw bytes, escaping JSON and reading
 * stream metadata. Most checks stream the input into the failure message, so a failing row can be
 * found. Text beyond ASCII is spelled as UTF-8 byte escapes, which keeps the results independent
 * of the source file's encoding. The tests share no state.
 */
#include <oc_basics/strings/StringUtils.h>

#include <gtest/gtest.h>

#include <cstring>

using oc::StringUtils;

namespace
{
// Marks a literal as UTF-8; the plain juce::String constructor for const char* is meant for ASCII,
// so rows with umlauts must come through here.
juce::String u8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}
} // namespace

TEST(StringUtils, CleanString)
{
    struct Case
    {
        const char* text;
        bool keepAmpersand, removeApostrophes, dashesToSpaces;
        const char* expected;
    };
    // In the first row the extension and both bracketed sections go, and the rest is trimmed and
    // lower-cased to "song". Inner blanks are not merged, so two remain where a section stood.
    // Brackets in the wrong order lose their marks but keep their text.
    const Case cases[] = {
        {"Song (Live) [HD].mp3", false, true, true, "song"},
        {"", false, true, true, ""},
        {"Rock &amp; Roll", false, false, false, "rock and roll"},
        {"Rock &amp; Roll", true, false, false, "rock & roll"},
        {"Don't-Stop", false, true, true, "dont stop"},
        {"Don't-Stop", false, false, false, "don't-stop"},
        {"a ) b (c", false, false, false, "a  b c"},           // closing mark first: nothing stripped
        {"x [a] y (b) z {c}", false, false, false, "x  y  z"}, // every pair
        {"Line\r\nBreak", false, false, false, "linebreak"},
        {"Track.wav", false, false, false, "track"},
        {"Track.wav.mp3", false, false, false, "track"},
        {"Track.MP3", false, false, false, "track"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtils::CleanString(c.text, c.keepAmpersand, c.removeApostrophes, c.dashesToSpaces),
                  juce::String(c.expected))
            << c.text;
}

TEST(StringUtils, CompareCleanedStrings)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool prefix, expected;
    };
    // Both sides are cleaned before they are compared. The prefix flag works one way: the first
    // text may be longer than the second, but "Let It" does not match the longer "let it be".
    const Case cases[] = {
        {"Let It Be (Remastered)", "let it be", false, true}, {"Rock & Roll", "rock and roll", false, true},
        {"Don't Stop-Me", "dont stop me", false, true},       {"Let It Be Naked", "let it be", false, false},
        {"Let It Be Naked", "let it be", true, true},         {"Let It", "let it be", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtils::CompareCleanedStrings(c.a, c.b, c.prefix), c.expected) << c.a << " / " << c.b;
}

TEST(StringUtils, CleanedArtistTitleString)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A percent code stands for one Latin-1 character, so %F6 becomes U+00F6, and decoding comes
    // before bracket stripping. A capital follows a blank but not a dash, hence "A-b". Some
    // literals are split because a hex escape swallows every hex digit after it: \x9c directly
    // before "ber" would read on into "be".
    const Case cases[] = {
        {"the_beatles%20-%20let_it_be (remastered)", "The Beatles - Let It Be"},
        {"artist feat. other", "Artist"},
        {"Artist ft. Other", "Artist"},
        {"Artist Ft Other", "Artist"},
        {"Artist FEAT Other", "Artist"},
        {"Daft Punk", "Daft Punk"}, // "ft " inside a word is no featuring
        {"Defeat The Night", "Defeat The Night"},
        {"song%28live%29 now", "Song Now"}, // decoded brackets are stripped as sections
        {"a%2Db %21", "A-b !"},
        {"k%F6ln %DCber %e4rger", "K\xc3\xb6ln \xc3\x9c"
                                  "ber \xc3\x84rger"},
        {"\xc3\xa4rger", "\xc3\x84rger"}, // capitalised through toUpperCase
        {"what?! \"quoted\" a/b", "What! Quoted Ab"},
        {"  many   blanks\there  ", "Many Blanks Here"},
        {"Track.MP3", "Track"},
        {"\xc2\xa5"
         "es \xc3\x88"
         "cho",
         "Yes Echo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtils::CleanedArtistTitleString(u8(c.text)), u8(c.expected)) << c.text;
}

TEST(StringUtils, ToUpperCaseCapitalisesUmlauts)
{
    EXPECT_EQ(StringUtils::toUpperCase(u8("m\xc3\xa4\xc3\xb6\xc3\xbc x")), u8("M\xc3\x84\xc3\x96\xc3\x9c X"));
    EXPECT_EQ(StringUtils::getTrackSearchKeywords("the_beatles", "abbey road", "come together (live)"),
              "The Beatles Abbey Road Come Together");
}

TEST(StringUtils, GetDurationString)
{
    // Fractions are cut, not rounded: 59.9 stays at 59 seconds. Hours appear from 3600 on, without
    // padding, so 3725 = 3600 + 2 * 60 + 5 gives "1:02:05". The sign is dropped.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},      {59.9, "00:59"},          {75, "01:15"},  {3599, "59:59"}, {3600, "1:00:00"},
        {3725, "1:02:05"}, {36000 + 61, "10:01:01"}, {-75, "01:15"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(StringUtils::getDurationString(seconds), juce::String(expected)) << seconds;
}

TEST(StringUtils, SmallFormatters)
{
    EXPECT_EQ(StringUtils::getZeroPaddedString(3, 7), "007");
    // The width is a minimum; a number with more digits is not cut.
    EXPECT_EQ(StringUtils::getZeroPaddedString(2, 123), "123");
    // The tilde, the umlaut and the control character are dropped, while '}', one code below the
    // tilde, stays.
    EXPECT_EQ(StringUtils::getAsciiString(u8("a~b\xc3\xa4}c\x01")), "ab}c");
    EXPECT_EQ(StringUtils::getImageName("play"), "play@2x.png");
}

TEST(StringUtils, BytesFromOutsideAreUtf8ElseWindows1252)
{
    // One byte that does not fit UTF-8 switches the whole text to Windows-1252: in "K\xf6ln" no
    // continuation byte follows f6, so it is read as U+00F6.
    const std::pair<std::string, const char*> cases[] = {
        {"plain", "plain"},
        {"K\xc3\xb6ln", "K\xc3\xb6ln"},                                               // valid UTF-8 stays
        {"K\xf6ln", "K\xc3\xb6ln"},                                                   // Latin-1
        {"\x93Hi\x94 \x80 \x9f", "\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x82\xac \xc5\xb8"}, // 1252 range
        {"\x81\x8d", "\xc2\x81\xc2\x8d"}, // undefined in 1252: Latin-1
        {"\xff\xfe"
         "AB",
         "\xc3\xbf\xc3\xbe"
         "AB"}, // no byte-order mark sniffing
        {"\xfe\xff", "\xc3\xbe\xc3\xbf"},
        {"\xef\xbb\xbf"
         "A",
         "\xef\xbb\xbf"
         "A"},
        {"", ""},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(oc::StringUtils::fromUTF8OrWindows1252(bytes.data(), bytes.size()),
                  juce::String::fromUTF8(expected))
            << bytes;
}

TEST(StringUtils, BytesThatAreNotWellFormedUtf8AreReadAsWindows1252)
{
    // Sequences that JUCE's own check lets through as UTF-8 but that are not UTF-8: read as such, the text
    // would hold bytes that its next copy measures one way and writes another (a heap overflow).
    const std::pair<std::string, const char*> cases[] = {
        {"a\xc1\x9e", "a\xc3\x81\xc5\xbe"},                               // overlong '^'
        {"\xc0\x80", "\xc3\x80\xe2\x82\xac"},                             // overlong NUL
        {"\xe0\x80\xaf", "\xc3\xa0\xe2\x82\xac\xc2\xaf"},                 // overlong '/'
        {"\xf0\x80\x80\xaf", "\xc3\xb0\xe2\x82\xac\xe2\x82\xac\xc2\xaf"}, // overlong '/', four bytes
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},                 // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"}, // beyond U+10FFFF
        {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"},                             // cut short
        // Well-formed at the edges of each length stays UTF-8.
        {"\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
    };
    for (const auto& [bytes, expected] : cases)
    {
        const auto text = oc::StringUtils::fromUTF8OrWindows1252(bytes.data(), bytes.size());
        EXPECT_EQ(text, juce::String::fromUTF8(expected)) << bytes;
        // The text's own bytes are what re-encoding its characters gives, so copies of it stay in bounds.
        EXPECT_EQ(text.getNumBytesAsUTF8(), std::strlen(text.toRawUTF8())) << bytes;
        // substring builds a new string, so this also exercises copying the decoded text.
        EXPECT_EQ(text.substring(1), juce::String::fromUTF8(expected).substring(1)) << bytes;
    }
    // Bytes after a NUL are not text, in either reading.
    const std::string withNul("ok\0\xc1\x9e", 5);
    EXPECT_EQ(oc::StringUtils::fromUTF8OrWindows1252(withNul.data(), withNul.size()), "ok");
}

TEST(StringUtils, EscapeJSON)
{
    const std::pair<juce::String, const char*> cases[] = {
        {"plain", "plain"},
        {"a\"b\\c/d", "a\\\"b\\\\c\\/d"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {juce::String::charToString(1) + juce::String::charToString(0x1f), "\\u0001\\u001f"},
        {u8("gr\xc3\xbc\xc3\x9f"), "gr\xc3\xbc\xc3\x9f"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StringUtils::escapeJSON(text), u8(expected)) << text;
}

TEST(StringUtils, GetDateTimeString)
{
    struct Case
    {
        int hours, minutes;
        const char* language;
        const char* expected;
    };
    // Hours 0 and 12 both show as 12 on the English clock, told apart by AM and PM. The German
    // form has no such mark but still ends in a blank.
    const Case cases[] = {
        {13, 5, "de", "07.03.2014 13:05:09 "},    {13, 5, "en", "03/07/2014 01:05:09 PM"},
        {12, 30, "en", "03/07/2014 12:30:09 PM"}, {0, 30, "en", "03/07/2014 12:30:09 AM"},
        {11, 59, "en", "03/07/2014 11:59:09 AM"}, {23, 0, "en", "03/07/2014 11:00:09 PM"},
        {0, 30, "de", "07.03.2014 00:30:09 "},
    };
    for (const auto& c : cases)
    {
        // juce::Time counts months from 0, so 2 is March; the final true makes the fields local
        // time.
        const juce::Time time(2014, 2, 7, c.hours, c.minutes, 9, 0, true);
        EXPECT_EQ(StringUtils::getDateTimeString(time, c.language), juce::String(c.expected))
            << c.hours << ":" << c.minutes << " " << c.language;
    }
}

TEST(StringUtils, ParseShoutcastMetadata)
{
    struct Case
    {
        const char* metadata;
        bool swap;
        const char* artist;
        const char* title;
        const char* url;
    };
    // A dash with blanks around it wins over a bare one, so "Jay-Z - Song" splits after "Jay-Z",
    // while "AC-DC" falls back to the bare dash. Only the first separator splits, and separators
    // at either end are dropped. A title without one clears the artist.
    const Case cases[] = {
        {"StreamTitle='Artist - Title';StreamUrl='';", false, "Artist", "Title", ""},
        {"StreamTitle='Artist - Title';StreamUrl='';", true, "Title", "Artist", ""},
        {"StreamTitle='Only';", false, "", "Only", "old url"},
        {"streamtitle='Jay-Z - Song';", false, "Jay-Z", "Song", "old url"},
        {"STREAMTITLE='AC-DC';", false, "AC", "DC", "old url"},
        {"StreamTitle=' - Artist - Title - ';", false, "Artist", "Title", "old url"},
        {"StreamTitle='A - B - C';", false, "A", "B - C", "old url"},
        {"StreamURL='http://x.example/a';", false, "old artist", "old title", "http://x.example/a"},
        {"", false, "old artist", "old title", "old url"},
        {"Other='x';", false, "old artist", "old title", "old url"},
    };
    for (const auto& c : cases)
    {
        // The three outputs start with old values because a key missing from the metadata must
        // leave its variable alone, whereas an empty StreamUrl overwrites it.
        juce::String artist("old artist"), title("old title"), url("old url");
        StringUtils::parseShoutcastMetadata(c.metadata, c.swap, artist, title, url);
        EXPECT_EQ(artist, juce::String(c.artist)) << c.metadata;
        EXPECT_EQ(title, juce::String(c.title)) << c.metadata;
        EXPECT_EQ(url, juce::String(c.url)) << c.metadata;
    }
}
