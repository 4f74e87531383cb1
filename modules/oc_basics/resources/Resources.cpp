/*
 * Looks up resource files by name, serves the placeholder artwork and installs translations.
 * GetImagePlaceholder and InstallTranslations both go through ResourcePathFromName, which returns
 * a file only if it exists and an empty File otherwise. Callers therefore test for an empty File
 * instead of handling errors.
 */
#include <oc_basics/resources/Resources.h>

#include <oc_basics/files/FileUtils.h>

namespace oc
{
namespace
{
// The artwork is the project's own, made by tools/make-placeholders.sh and dedicated to the public
// domain; the link is that dedication. A thumbnail is its image with "384x384" before the extension.
const char* const placeholderTable = R"([
 {"img": "placeholder-1.jpg", "thumb": "placeholder-1384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"},
 {"img": "placeholder-2.jpg", "thumb": "placeholder-2384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"},
 {"img": "placeholder-3.jpg", "thumb": "placeholder-3384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"},
 {"img": "placeholder-4.jpg", "thumb": "placeholder-4384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"},
 {"img": "placeholder-5.jpg", "thumb": "placeholder-5384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"},
 {"img": "placeholder-6.jpg", "thumb": "placeholder-6384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"},
 {"img": "placeholder-7.jpg", "thumb": "placeholder-7384x384.jpg", "icon": "cclogo.png", "attr": "Artwork: the Orvane project, CC0", "link": "https://creativecommons.org/publicdomain/zero/1.0/"}
])";

// The JSON is parsed once, on first use, and kept for the life of the process, so references into
// the table stay valid.
const juce::var& placeholders()
{
    static const juce::var table = juce::JSON::parse(placeholderTable);
    return table;
}

// Only a plain file name may name a resource: no folder part, no way out of the resources folder.
bool isPlainName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar('/') &&
           !name.containsChar(0);
}
} // namespace

// Text without an entry in the installed mappings comes back unchanged, as it does before
// InstallTranslations has run.
juce::String Resources::Translate(const juce::String& text)
{
    return juce::translate(text);
}

juce::File Resources::ResourcePathFromName(const juce::String& name)
{
    if (name.isEmpty())
        return {};

    // The name is taken apart and rebuilt, and the check below sees the rebuilt form, which is the
    // one looked up in the folder.
    const auto base = FileUtils::BaseName(name);
    const auto extension = FileUtils::Extension(name);
    const auto fileName = extension.isEmpty() ? base : base + "." + extension;
    if (!isPlainName(fileName))
        return {};

    // An absolute path is looked up in its own folder, any other name in the resources folder.
    juce::File folder;
    if (juce::File::isAbsolutePath(name))
        folder = juce::File(name).getParentDirectory();
    else
        folder = ResourcesFolder();
    // ResourcesFolder gives an empty File when it finds no folder, and there is nothing to search
    // then.
    if (folder == juce::File())
        return {};

    const auto file = folder.getChildFile(fileName);
    return file.existsAsFile() ? file : juce::File();
}

Resources::ImagePlaceholder Resources::GetImagePlaceholder(int index)
{
    // Negative indexes become 0 and large ones wrap around: with numImagePlaceholders at 7, index
    // 9 gives row 2, which is placeholder-3.jpg. The constant must not exceed the number of rows
    // in the table, because the row is not checked against its size.
    const auto& entry = placeholders()[juce::jmax(0, index) % numImagePlaceholders];
    ImagePlaceholder result;
    // A file that is missing on disk leaves its field empty, while attribution and link are still
    // filled in.
    result.image = ResourcePathFromName(entry["img"].toString());
    result.thumbnail = ResourcePathFromName(entry["thumb"].toString());
    result.icon = ResourcePathFromName(entry["icon"].toString());
    result.attribution = entry["attr"].toString();
    result.link = entry["link"].toString();
    return result;
}

bool Resources::InstallTranslations(const juce::String& language)
{
    // Only the start of the code counts, in either case: "de", "DE" and "de-AT" select German, and
    // other languages get English.
    const auto name = language.startsWithIgnoreCase("de") ? "strings-de.txt" : "strings-en.txt";
    const auto file = ResourcePathFromName(name);
    // On failure the mappings already in use stay in place.
    if (file == juce::File())
        return false;
    // JUCE takes ownership of the new object and deletes the one it replaces. The true makes key
    // lookup ignore case.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(file, true));
    return true;
}
} // namespace oc
