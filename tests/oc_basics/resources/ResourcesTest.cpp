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
    ~ResourcesInTemp() override { juce::LocalisedStrings::setCurrentMappings(nullptr); }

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

    ASSERT_TRUE(Resources::InstallTranslations("DE"));
    EXPECT_EQ(Resources::Translate("Play"), "Abspielen");
    EXPECT_EQ(Resources::Translate("play"), "Abspielen");
    EXPECT_EQ(Resources::Translate("Not in the table"), "Not in the table");

    ASSERT_TRUE(Resources::InstallTranslations("fr"));
    EXPECT_EQ(Resources::Translate("PLAY"), "Play it");
}

TEST_F(ResourcesInTemp, MissingTableIsReported)
{
    EXPECT_FALSE(Resources::InstallTranslations("en"));
}

TEST_F(ResourcesInTemp, ImagePlaceholdersWrapAround)
{
    for (int i = 0; i < Resources::numImagePlaceholders; ++i)
    {
        const auto a = Resources::GetImagePlaceholder(i);
        const auto b = Resources::GetImagePlaceholder(i + Resources::numImagePlaceholders);
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(a.attribution, b.attribution);
        EXPECT_TRUE(a.attribution.isNotEmpty());
    }
    // Each entry names its own photograph and the shared licence mark, resolved in the resources folder.
    temp.getChild("cclogo.png").create();
    const auto first = Resources::GetImagePlaceholder(0);
    EXPECT_EQ(first.icon, temp.getChild("cclogo.png"));
    EXPECT_EQ(first.image, juce::File()); // not shipped in this folder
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
    juce::LocalisedStrings en(folder.getChildFile("strings-en.txt"), true);
    juce::LocalisedStrings de(folder.getChildFile("strings-de.txt"), true);
    EXPECT_EQ(en.getLanguageName(), "English");
    EXPECT_EQ(de.getLanguageName(), "Deutsch");
    const auto enKeys = en.getMappings().getAllKeys();
    for (const auto& key : enKeys)
        EXPECT_TRUE(de.getMappings().containsKey(key)) << "missing German text for " << key;
}
