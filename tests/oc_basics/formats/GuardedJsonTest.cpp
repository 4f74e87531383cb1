/*
 * Checks a JSON parser that turns some texts away before they can harm the underlying reader:
 * nesting that is too deep, numbers out of range, a sign without a digit, and input above a size
 * cap. The result carries the value, a failure text and a refused flag that tells such a rejection
 * from an ordinary syntax error. Two tables stand on either side of the limits, one with texts
 * that fail and one with texts that parse. The last test repeats the size check for files and
 * covers their text encoding.
 */
#include "common/TempFolder.h"

#include <oc_basics/formats/GuardedJson.h>

#include <gtest/gtest.h>

using oc::GuardedJson;

namespace
{
// Depth counts the bracket pairs around the inner text: nested(2, "1") gives [[1]].
juce::String nested(int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString("[", depth) + inner + juce::String::repeatedString("]", depth);
}
} // namespace

TEST(GuardedJson, RefusesWhatTheReaderCannotTakeSafely)
{
    struct Case
    {
        juce::String text;
        bool refused;
        const char* failure; // start of the reason; empty for texts that parse
    };
    // The limits are tried just past their edge: one level more than maxDepth, and 1e309, which a
    // double cannot hold while 1e308 still fits. Leading zeros in an exponent or a space after the
    // sign do not hide a number that is too large. The literal with \xC2\xA4 is split because a
    // hex escape would otherwise swallow the digits that follow. The last two rows are plain
    // syntax errors, so refused is false and the text starts with line and column.
    const Case cases[] = {
        {juce::String::repeatedString("[", 50000), true, "JSON nested deeper than 256 levels"},
        {nested(GuardedJson::maxDepth + 1), true, "JSON nested deeper than 256 levels"},
        {juce::String::repeatedString("{\"a\":", 300) + "1" + juce::String::repeatedString("}", 300), true,
         "JSON nested deeper"},
        {"[99999999999999999999]", true, "JSON number out of range: 99999999999999999999"},
        {"[-99999999999999999999]", true, "JSON number out of range"},
        {"[- 99999999999999999999]", true, "JSON number out of range"},
        {"[99999999999999999999.5]", true, "JSON number out of range"},
        {"[1e9999999999]", true, "JSON number out of range: 1e9999999999"},
        {"[1E+99999]", true, "JSON number out of range"},
        {"[1e+0000012345678901]", true, "JSON number out of range"},
        {"[1e309]", true, "JSON number out of range"},
        {"[-1.5e400]", true, "JSON number out of range"},
        {"{\"s\": 1, \"n\": [" + juce::String::repeatedString("9", 30) + "]}", true, "JSON number out of range"},
        {juce::String::fromUTF8("{\"n\": -\xC2\xA4" "22337203685477580}"), true,
         "JSON number without a digit after its sign"},
        {"[-x1]", true, "JSON number without a digit after its sign"},
        {"[- ]", true, "JSON number without a digit after its sign"},
        {"{", false, "1:2: error"},
        {"[1,", false, "1:2: error"},
    };
    for (const auto& c : cases)
    {
        // Cut to 60 characters, as the longest text here has 50000.
        SCOPED_TRACE(c.text.substring(0, 60));
        const auto parsed = GuardedJson::parse(c.text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.refused, c.refused);
        EXPECT_TRUE(parsed.failure.startsWith(c.failure)) << parsed.failure;
        // A failed parse hands back no partial value.
        EXPECT_TRUE(parsed.value.isVoid());
    }
}

TEST(GuardedJson, PassesOrdinaryTextsWithTheirValues)
{
    struct Case
    {
        juce::String text;
        juce::String asJson; // the parsed value written back on one line
    };
    // Nesting of exactly maxDepth passes, and the largest 64-bit integer keeps its last digit.
    // Only overflow is refused: 1e-99999 becomes 0.0, and 1e0000000000002 is 100.0 despite its
    // long exponent. Texts in single quotes are written back in double quotes.
    const Case cases[] = {
        {nested(GuardedJson::maxDepth, "1"), nested(GuardedJson::maxDepth, "1")},
        {"[9223372036854775807, -9223372036854775807]", "[9223372036854775807, -9223372036854775807]"},
        {"[1e308, 1e-99999, 1e0000000000002, 0.5]", "[1.0e308, 0.0, 100.0, 0.5]"},
        // Brackets and numbers inside texts are text, whichever quote and escapes they use.
        {"[\"" + juce::String::repeatedString("[", 1000) + "\"]",
         "[\"" + juce::String::repeatedString("[", 1000) + "\"]"},
        {R"(["\"[[[ 99999999999999999999", '[[[\'{{'])", R"(["\"[[[ 99999999999999999999", "[[['{{"])"},
        {"{\"s\": 1, \"m\": \"ok\"}", "{\"s\": 1, \"m\": \"ok\"}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substring(0, 60));
        const auto parsed = GuardedJson::parse(c.text);
        EXPECT_TRUE(parsed.ok()) << parsed.failure;
        EXPECT_EQ(juce::JSON::toString(parsed.value, true), c.asJson);
    }
}

TEST(GuardedJson, RefusesTextsAndFilesAboveTheSizeCap)
{
    // The four characters around the filler put the text past the cap whatever value maxBytes has.
    const auto big = "[\"" + juce::String::repeatedString("x", (int) GuardedJson::maxBytes) + "\"]";
    const auto parsed = GuardedJson::parse(big);
    EXPECT_TRUE(parsed.refused);
    EXPECT_TRUE(parsed.failure.startsWith("JSON text longer than")) << parsed.failure;

    orvane_test::TempFolder temp;
    const auto file = temp.getChild("tree.json");
    ASSERT_TRUE(file.replaceWithText(big));
    const auto fromFile = GuardedJson::parseFile(file);
    EXPECT_TRUE(fromFile.refused);
    // The file variant gives its own reason, worded differently from that for a text passed in
    // directly.
    EXPECT_TRUE(fromFile.failure.contains("is larger than")) << fromFile.failure;

    ASSERT_TRUE(file.replaceWithText("{\"nodes\": []}"));
    EXPECT_TRUE(GuardedJson::parseFile(file).value.hasProperty("nodes"));
    // A missing file comes back as a failed result, not as an empty value that looks parsed.
    EXPECT_FALSE(GuardedJson::parseFile(temp.getChild("missing.json")).ok());

    // A file's bytes are read as any text from outside: an overlong form is Windows-1252, not UTF-8.
    const char overlong[] = "{\"name\": \"a\xc1\x9e\"}";
    // The size less one leaves out the literal's terminating zero, which would otherwise land in
    // the file.
    ASSERT_TRUE(file.replaceWithData(overlong, sizeof(overlong) - 1));
    // In Windows-1252 the bytes C1 and 9E are two letters, U+00C1 and U+017E, whose UTF-8 forms
    // are C3 81 and C5 BE.
    EXPECT_EQ(GuardedJson::parseFile(file).value.getProperty("name", {}).toString(),
              juce::String(juce::CharPointer_UTF8("a\xc3\x81\xc5\xbe")));
}
