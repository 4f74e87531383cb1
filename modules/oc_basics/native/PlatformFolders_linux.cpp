/*
 * Finds the folders for application data and exports, and creates folders that only their owner
 * may enter. Both lookups go from the most specific setting to a fixed place under the home
 * folder, and an environment value that is not an absolute path is passed over there. The lookups
 * only compute paths; of the functions here, just createPrivateFolder touches the disk to make
 * something.
 */
#include <oc_basics/settings/PlatformFolders.h>

#include <cstdlib>
#include <sys/stat.h>

namespace oc
{
namespace
{
juce::String environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value).trim() : juce::String();
}

// HOME wins over the home directory JUCE reports, so setting it moves every fallback path below.
juce::File homeFolder()
{
    const auto home = environment("HOME");
    return home.isNotEmpty() ? juce::File(home)
                             : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

// The music folder as the XDG user-dirs file names it: a line XDG_MUSIC_DIR="$HOME/Music".
juce::File musicFolderFromUserDirs()
{
    auto config = environment("XDG_CONFIG_HOME");
    const auto configFolder = config.isNotEmpty() ? juce::File(config) : homeFolder().getChildFile(".config");
    juce::StringArray lines;
    // A missing file leaves the list empty, and the function then returns an empty File.
    configFolder.getChildFile("user-dirs.dirs").readLines(lines);
    for (auto line : lines)
    {
        line = line.trim();
        if (!line.startsWith("XDG_MUSIC_DIR="))
            continue;
        auto path = line.fromFirstOccurrenceOf("=", false, false).trim().unquoted();
        // Only a leading $HOME is expanded. It is five characters long, so "$HOME/Music" keeps
        // "/Music" and is appended to the home path.
        if (path.startsWith("$HOME"))
            path = homeFolder().getFullPathName() + path.substring(5);
        if (juce::File::isAbsolutePath(path))
            return juce::File(path);
    }
    return {};
}
} // namespace

juce::File PlatformFolders::dataFolder()
{
    const auto own = environment("ORVANE_DATA_DIR");
    if (own.isNotEmpty() && juce::File::isAbsolutePath(own))
        return juce::File(own);
    const auto xdg = environment("XDG_DATA_HOME");
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath(xdg))
        return juce::File(xdg).getChildFile("Orvane");
    return homeFolder().getChildFile(".local/share/Orvane");
}

juce::File PlatformFolders::defaultExportFolder()
{
    const auto music = environment("XDG_MUSIC_DIR");
    if (music.isNotEmpty() && juce::File::isAbsolutePath(music))
        return juce::File(music).getChildFile("Orvane");
    const auto fromUserDirs = musicFolderFromUserDirs();
    if (fromUserDirs != juce::File())
        return fromUserDirs.getChildFile("Orvane");
    return homeFolder().getChildFile("Music/Orvane");
}

bool PlatformFolders::createPrivateFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    // mkdir makes only the last level, so the parents must exist before it runs.
    if (!parent.isDirectory() && !parent.createDirectory())
        return false;
    // The folder holds the database with the user's settings and library: not for other users. Made
    // 0700 from the start, so it is never readable by others for a moment.
    if (::mkdir(folder.getFullPathName().toRawUTF8(), 0700) != 0 && !folder.isDirectory())
        return false;
    return true;
}
} // namespace oc
