/*
 * Pins down how paths are split, how a free file name is found, how unique names are built and how
 * arbitrary text becomes a file name. Most checks compare strings only. The UniquifyPath test
 * creates real files step by step, because its answer depends on what already exists in the
 * folder.
 */
#include <oc_basics/files/FileUtils.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using oc::FileUtils;

TEST(FileUtils, PathParts)
{
    struct Case
    {
        const char* path;
        const char* baseName;
        const char* extension;
        const char* fileName;
    };
    // The last dot of the last path element decides. A dot in a folder name does not count,
    // song.tar.gz splits before gz, .hidden is all extension with an empty base name, and a
    // trailing slash leaves every part empty.
    const Case cases[] = {
        {"/a/b.c/file", "file", "", "file"},
        {"/a/song.tar.gz", "song.tar", "gz", "song.tar.gz"},
        {"song.mp3", "song", "mp3", "song.mp3"},
        {"/x/.hidden", "", "hidden", ".hidden"},
        {"/x/dir/", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FileUtils::BaseName(c.path), juce::String(c.baseName)) << c.path;
        EXPECT_EQ(FileUtils::Extension(c.path), juce::String(c.extension)) << c.path;
        EXPECT_EQ(FileUtils::Filename(c.path), juce::String(c.fileName)) << c.path;
    }
}

TEST(FileUtils, UniquifyPath)
{
    orvane_test::TempFolder temp;
    const auto path = temp.getChild("a.mp3").getFullPathName();
    EXPECT_EQ(FileUtils::UniquifyPath(path), juce::File(path));
    temp.getChild("a.mp3").create();
    // The number goes before the extension and rises until a name is free: with a.mp3 and a
    // (1).mp3 present the answer is a (2).mp3.
    EXPECT_EQ(FileUtils::UniquifyPath(path), temp.getChild("a (1).mp3"));
    temp.getChild("a (1).mp3").create();
    EXPECT_EQ(FileUtils::UniquifyPath(path), temp.getChild("a (2).mp3"));

    temp.getChild("noext").create();
    EXPECT_EQ(FileUtils::UniquifyPath(temp.getChild("noext").getFullPathName()).getFileName(), "noext (1).");
}

TEST(FileUtils, UniqueBaseNameIsTimeThenThread)
{
    const auto name = FileUtils::UniqueBaseName();
    const auto now = juce::Time::getCurrentTime();
    EXPECT_TRUE(name.startsWith(juce::String(now.getYear()))) << name;
    const auto digits = name.upToFirstOccurrenceOf("0x", false, false);
    // The part before 0x must be 17 decimal digits starting with the current year, and the rest
    // lower-case hex.
    EXPECT_EQ(digits.length(), 17) << name;
    EXPECT_TRUE(digits.containsOnly("0123456789")) << name;
    EXPECT_TRUE(name.fromFirstOccurrenceOf("0x", false, false).containsOnly("0123456789abcdef")) << name;
}

TEST(FileUtils, LegalFileNameStaysOneEntryOfItsFolder)
{
    // Illegal and control characters are removed, not replaced. Names made up only of dots become
    // empty, also when removing a slash leaves them so, as with ../.. here; callers must therefore
    // expect an empty result.
    const std::pair<juce::String, juce::String> cases[] = {
        {"Artist - Title", "Artist - Title"},
        {"AC/DC: Live?", "ACDC Live"},
        {"..", ""},
        {".", ""},
        {"../..", ""},
        {"  padded  ", "padded"},
        {juce::String("a") + juce::String::charToString(1) + "b\tc\nd", "abcd"},
        {juce::String::fromUTF8("Bj\xc3\xb6rk"), juce::String::fromUTF8("Bj\xc3\xb6rk")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(oc::FileUtils::LegalFileName(text), expected) << text;

    // Cut by bytes at a character boundary: 100 two-byte characters fit 200 bytes, never half of one.
    const auto accents = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 100);
    // Each é takes two bytes, so 25 of them fill 50 and the 51st byte would hold half a character.
    EXPECT_EQ(oc::FileUtils::LegalFileName(accents, 51).getNumBytesAsUTF8(), 50u);
    EXPECT_EQ(oc::FileUtils::LegalFileName(accents, 51), accents.substring(0, 25));
}
