// Where resources and the user's language come from on Linux: the environment and the install layout
// stand in for the application bundle and the system's language preference.
#include <oc_basics/resources/Resources.h>

#include <cstdlib>

#ifndef ORVANE_INSTALL_PREFIX
#define ORVANE_INSTALL_PREFIX "/usr/local"
#endif

namespace oc
{
namespace
{
juce::String environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}
} // namespace

juce::File Resources::ResourcesFolder()
{
    const auto overridden = environment("ORVANE_RESOURCES_DIR");
    if (overridden.isNotEmpty())
        return juce::File::isAbsolutePath(overridden)
                   ? juce::File(overridden)
                   : juce::File::getCurrentWorkingDirectory().getChildFile(overridden);

    const auto besideExecutable =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("resources");
    if (besideExecutable.isDirectory())
        return besideExecutable;

    const auto installed = juce::File(ORVANE_INSTALL_PREFIX).getChildFile("share/orvane");
    if (installed.isDirectory())
        return installed;
    return {};
}

juce::String Resources::SystemLanguage()
{
    // The first variable that is set decides, as for the C library's own message lookup.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const auto value = environment(name);
        if (value.isEmpty())
            continue;
        if (value == "C" || value.startsWith("C.") || value == "POSIX")
            return "en";
        const auto code = value.substring(0, 2).toLowerCase();
        if (code.length() == 2 && code.containsOnly("abcdefghijklmnopqrstuvwxyz"))
            return code;
        return "en";
    }
    return "en";
}
} // namespace oc
