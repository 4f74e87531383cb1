/*
 * Checks how resource files are found and how translations, placeholder images and the system
 * language are chosen. ORVANE_RESOURCES_DIR decides the folder: the fixture points it to a
 * temporary one with files made by the test, while other tests use the shipped files. The
 * installed translation table is process-wide JUCE state, so the fixture removes it after each
 * test.
 */
#include <oc_basics/resources/Resources.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using oc::Resources;

namespace
{
class ResourcesInTemp : public ::testing::Test
{
protected:
    ResourcesInTemp() : env("ORVANE_RESOURCES_DIR", temp.getPath()) {}
    // Without this a table installed by one test would still translate texts in the next.
    ~ResourcesInTemp() override { juce::LocalisedStrings::setCurrentMappings(nullptr); }

    // Has to stay above env, whose initialiser uses its path; members are set up in the order of
    // declaration.
    orvane_test::TempFolder temp;
    orvane_test::ScopedEnv env;
};
} // namespace

TEST_F(ResourcesInTemp, ResourcePathFromName)
{
    temp.getChild("logo.png").create();
    temp.getChild("README").create();
    temp.getChild("sub").createDirectory();
    temp.getChild("sub/inner.png").create();
    const juce::File outside = temp.getChild("sub").getChildFile("inner.png");
    struct Case
    {
        juce::String name;
        // An empty File stands for "not found".
        juce::File expected;
    };
    const Case cases[] = {
        {"logo.png", temp.getChild("logo.png")},
        {"README", temp.getChild("README")},
        {"missing.png", {}},
        {"", {}},
        {"../logo.png", temp.getChild("logo.png")}, // only the file name counts
        {"sub", {}},                                // a folder is no resource
        {outside.getFullPathName(), outside},       // an absolute name is looked up in its own folder
        {temp.getChild("sub/none.png").getFullPathName(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resources::ResourcePathFromName(c.name), c.expected) << c.name;
}

TEST_F(ResourcesInTemp, TranslationTablesByLanguageIgnoringKeyCase)
{
    temp.getChild("strings-en.txt").replaceWithText("language: English\n\"Play\" = \"Play it\"\n");
    temp.getChild("strings-de.txt").replaceWithText("language: Deutsch\n\"Play\" = \"Abspielen\"\n");

    // The language code is matched to strings-de.txt whatever its case.
    ASSERT_TRUE(Resources::InstallTranslations("DE"));
    EXPECT_EQ(Resources::Translate("Play"), "Abspielen");
    EXPECT_EQ(Resources::Translate("play"), "Abspielen");
    EXPECT_EQ(Resources::Translate("Not in the table"), "Not in the table");

    // There is no French table, so the English one is installed and the call still succeeds.
    ASSERT_TRUE(Resources::InstallTranslations("fr"));
    EXPECT_EQ(Resources::Translate("PLAY"), "Play it");
}

TEST_F(ResourcesInTemp, MissingTableIsReported)
{
    // With no table in the folder, not even the English one to fall back on, the result is false.
    EXPECT_FALSE(Resources::InstallTranslations("en"));
}

TEST_F(ResourcesInTemp, ImagePlaceholdersWrapAround)
{
    // Only the files of the first entry exist in this folder: they resolve, the others do not.
    for (const auto* name : {"placeholder-1.jpg", "placeholder-1384x384.jpg", "cclogo.png"})
        ASSERT_TRUE(temp.getChild(name).create().wasOk());
    for (int i = 0; i < Resources::numImagePlaceholders; ++i)
    {
        const auto a = Resources::GetImagePlaceholder(i);
        // An index past the end starts over: numImagePlaceholders gives entry 0 again.
        const auto b = Resources::GetImagePlaceholder(i + Resources::numImagePlaceholders);
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(a.thumbnail, b.thumbnail);
        EXPECT_EQ(a.attribution, b.attribution);
        EXPECT_EQ(a.link, b.link);
        EXPECT_EQ(a.image != juce::File(), i == 0) << i;
    }
    const auto first = Resources::GetImagePlaceholder(0);
    EXPECT_EQ(first.image, temp.getChild("placeholder-1.jpg"));
    // The name is "placeholder-1" followed by the size "384x384", not a width of 1384.
    EXPECT_EQ(first.thumbnail, temp.getChild("placeholder-1384x384.jpg"));
    EXPECT_EQ(first.icon, temp.getChild("cclogo.png"));
}

namespace
{
/** Width and height from a JPEG's frame header; 0 x 0 when there is none. */
std::pair<int, int> jpegSize(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    const auto* b = static_cast<const juce::uint8*>(data.getData());
    // Starts behind the two bytes that open a JPEG. The condition keeps the furthest byte read, i
    // + 8, inside the data, and each round moves on by at least 2, so the loop ends even with a
    // broken length.
    for (size_t i = 2; i + 9 < data.getSize();)
    {
        if (b[i] != 0xFF)
            return {0, 0};
        const int marker = b[i + 1];
        const int length = (b[i + 2] << 8) | b[i + 3];
        // A frame header holds marker, length and one byte of precision, then the height at i + 5
        // and the width at i + 7, high byte first. The bytes 01 80 give 256 + 128 = 384.
        if (marker >= 0xC0 && marker <= 0xC3)
            return {(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
        // The length includes its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        i += 2 + (size_t) length;
    }
    return {0, 0};
}
} // namespace

TEST(Resources, ShippedPlaceholderArtworkIsCompleteAndCredited)
{
    orvane_test::ScopedEnv env("ORVANE_RESOURCES_DIR", ORVANE_SOURCE_DIR "/resources");
    juce::StringArray images;
    for (int i = 0; i < Resources::numImagePlaceholders; ++i)
    {
        SCOPED_TRACE(i);
        const auto p = Resources::GetImagePlaceholder(i);
        ASSERT_TRUE(p.image.existsAsFile());
        ASSERT_TRUE(p.thumbnail.existsAsFile());
        EXPECT_TRUE(p.icon.existsAsFile());
        // An image and its thumbnail are tied together by name alone: the size goes between the
        // base name and the extension.
        EXPECT_EQ(p.thumbnail.getFileName(),
                  p.image.getFileNameWithoutExtension() + "384x384" + p.image.getFileExtension());
        EXPECT_EQ(jpegSize(p.thumbnail), std::make_pair(384, 384));
        const auto [width, height] = jpegSize(p.image);
        EXPECT_GT(width, 384);
        EXPECT_EQ(width, height);
        EXPECT_TRUE(p.attribution.isNotEmpty());
        EXPECT_TRUE(p.link.startsWith("https://"));
        // Adds a name just once, so two entries sharing an image would leave the count below too
        // small.
        images.addIfNotAlreadyThere(p.image.getFileName());
    }
    EXPECT_EQ(images.size(), Resources::numImagePlaceholders) << "seven different images";
}

TEST(Resources, SystemLanguageFromTheEnvironment)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL comes before LC_MESSAGES and that before LANG; an empty value counts as not set. The
    // part before the underscore is used in lower case, so "DE_at" gives "de". "C" and "POSIX"
    // mean English, and "C" in LC_ALL wins over a German LANG and is not skipped.
    const Case cases[] = {
        {"", "", "de_DE.UTF-8", "de"},     {"", "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
        {"en_GB", "fr_FR", "de_DE", "en"}, {"", "", "", "en"},
        {"C", "", "de_DE.UTF-8", "en"},    {"", "", "POSIX", "en"},
        {"", "", "DE_at", "de"},
    };
    for (const auto& c : cases)
    {
        orvane_test::ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages),
            lang("LANG", c.lang);
        EXPECT_EQ(Resources::SystemLanguage(), juce::String(c.expected))
            << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    }
}

TEST(Resources, ShippedTablesBesideTheExecutableLoadAndGermanCoversEveryEnglishKey)
{
    // Without the override the build's copy beside the test executable is used.
    orvane_test::ScopedEnv noOverride("ORVANE_RESOURCES_DIR", "");
    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("resources");
    EXPECT_EQ(Resources::ResourcesFolder(), folder);
    EXPECT_EQ(Resources::ResourcePathFromName("strings-de.txt"), folder.getChildFile("strings-de.txt"));
    // The second argument makes JUCE ignore the case of keys, so the comparison below does so too.
    juce::LocalisedStrings en(folder.getChildFile("strings-en.txt"), true);
    juce::LocalisedStrings de(folder.getChildFile("strings-de.txt"), true);
    EXPECT_EQ(en.getLanguageName(), "English");
    EXPECT_EQ(de.getLanguageName(), "Deutsch");
    // Checked in one direction: a German key without an English counterpart is not reported.
    const auto enKeys = en.getMappings().getAllKeys();
    for (const auto& key : enKeys)
        EXPECT_TRUE(de.getMappings().containsKey(key)) << "missing German text for " << key;
}
