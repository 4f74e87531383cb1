/*
 * Scans the panel sources for literal translation keys and checks that the English and the German
 * table contain each one found. A missing key is reported together with a file that uses it.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <map>
#include <regex>

namespace
{
/** Every literal key the panels pass to the translation, with the file it is used in. */
std::map<juce::String, juce::String> keysUsedByThePanels()
{
    std::map<juce::String, juce::String> keys;
    const juce::File modules = juce::File(ORVANE_SOURCE_DIR).getChildFile("modules/oc_juceui");
    // Matches calls whose sole argument is one string literal, escapes included; keys built at run
    // time are not seen.
    const std::regex literal(R"re(Translate\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    for (const auto& entry : juce::RangedDirectoryIterator(modules, true, "*.cpp;*.h"))
    {
        const auto text = entry.getFile().loadFileAsString().toStdString();
        // An escaped quote is turned back into a plain one to match the table. emplace keeps the
        // first file found for a repeated key.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            keys.emplace(juce::String((*it)[1].str()).replace("\\\"", "\""), entry.getFile().getFileName());
    }
    return keys;
}
} // namespace

TEST(TranslationKeys, EveryKeyThePanelsUseIsInBothTables)
{
    const auto keys = keysUsedByThePanels();
    const auto resources =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("resources");
    for (const char* table : {"strings-en.txt", "strings-de.txt"})
    {
        // The true makes the lookup ignore the case of keys.
        juce::LocalisedStrings strings(resources.getChildFile(table), true);
        juce::StringArray missing;
        for (const auto& [key, file] : keys)
            if (!strings.getMappings().containsKey(key))
                missing.add("\"" + key + "\" (" + file + ")");
        EXPECT_TRUE(missing.isEmpty()) << table << " lacks " << missing.joinIntoString(", ");
    }
}
