#pragma once

#include <oc_engine/updater/IAppUpdater.h>

namespace oc
{
/** The factory of the application updater and the rules it shares with its tests. */
class AppUpdater : public IAppUpdater
{
public:
    /** A new updater in the idle state; its worker "App Updater" starts on first use. */
    static IAppUpdater::Ptr New();

    /** Where the update description lies below the maker's web site. */
    static constexpr const char* descriptionPath = "/updates/orvane_mac.txt";

    /** True when offered is a newer version than running. Versions compare token by token: runs of
        digits as numbers, every "." on its own, and other runs as text; a trailing suffix such as "b1"
        makes a version older, a further number or dot newer. */
    static bool isNewerVersion(const juce::String& offered, const juce::String& running);

    /** The package's place in the download folder: the last segment of the download URL (without query
        or fragment) made a legal file name, so that no URL can name a file outside the folder. */
    static juce::File packageFileFor(const juce::String& downloadUrl, const juce::File& downloadFolder);

    /** The detached signature's address: ".sig" appended to the package URL's path, before any query or
        fragment, which it keeps. */
    static juce::String signatureUrlFor(const juce::String& downloadUrl);

    /** What "install" means here: the verified package is shown in the file manager (its folder opened)
        for the user to install; downloaded code is never run by the application. */
    static bool showPackageToUser(const juce::File& package);
};
} // namespace oc
