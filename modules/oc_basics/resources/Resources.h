#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Finds the program's resource files, translates visible texts and supplies the placeholder images.

    Resources live in one folder: $ORVANE_RESOURCES_DIR when set, else "resources" beside the executable,
    else <prefix>/share/orvane. A missing resource is the empty file, never an exception.
    [[ any_thread ]]
*/
class Resources
{
public:
    /** A built-in placeholder photograph with its thumbnail, licence mark and credit. */
    struct ImagePlaceholder
    {
        juce::File image;
        juce::File thumbnail;
        juce::File icon;
        juce::String attribution;
        juce::String link;
    };

    /** The number of built-in placeholder images. */
    static constexpr int numImagePlaceholders = 7;

    /** The text looked up in the current translation table; a text without an entry comes back unchanged. */
    static juce::String Translate(const juce::String& text);

    /** The resource file of that name ("name.ext"), or the empty file when there is none.
        An absolute name is looked up in its own folder. */
    static juce::File ResourcePathFromName(const juce::String& name);

    /** The placeholder at index modulo 7 (index not negative). */
    static ImagePlaceholder GetImagePlaceholder(int index);

    /** The folder the resources are read from; the empty file when none of the candidates exists. */
    static juce::File ResourcesFolder();

    /** The user's language as two lower-case letters ("de"), from LC_ALL, LC_MESSAGES or LANG; "en" when
        none of them names a language. */
    static juce::String SystemLanguage();

    /** Makes "strings-de.txt" the current translation table when the language starts with "de" (ignoring
        case), else "strings-en.txt"; keys are compared ignoring case. False when the table is missing. */
    static bool InstallTranslations(const juce::String& language);
};
} // namespace oc
