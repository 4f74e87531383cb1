#include <oc_basics/strings/StringUtils.h>

#include <gtest/gtest.h>

namespace
{
TEST(TextFromBytes, DecodesUtf8Utf16AndWindows1252)
{
    struct Case
    {
        std::string bytes;
        juce::String text;
    };
    const Case cases[] = {
        {"", ""},
        {"\xEF\xBB\xBF", ""}, // only a byte-order mark: nothing is read past it
        {"\xEF\xBB\xBF"
         "abc",
         "abc"},
        {"K\xC3\xB6ln", juce::String::fromUTF8("K\xC3\xB6ln")},
        {"K\xF6ln", juce::String::fromUTF8("K\xC3\xB6ln")}, // not UTF-8: Windows-1252
        // An overlong form that JUCE's own check takes for UTF-8, after a byte-order mark too.
        {"File1=\xC1\x9E", juce::String::fromUTF8("File1=\xC3\x81\xC5\xBE")},
        {"\xEF\xBB\xBF\xC1\x9E", juce::String::fromUTF8("\xC3\x81\xC5\xBE")},
        {std::string("\xFF\xFEh\0i\0", 6), "hi"},
        {"x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oc::StringUtils::textFromBytes(c.bytes.data(), c.bytes.size()), c.text)
            << juce::String::toHexString(c.bytes.data(), (int) c.bytes.size());
}
} // namespace
