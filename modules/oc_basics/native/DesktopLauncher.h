#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace oc
{
/** Opens a folder in the file manager or a web link in the browser, through `xdg-open`.

    The program is started with an argument vector, never through a shell, and only for an existing
    folder or an http/https address, so no text from outside (a tag, a URL) can become a command.
    [[ any_thread ]] */
class DesktopLauncher
{
public:
    /** Starts a program from its argument vector; true when it started. */
    using Runner = std::function<bool(const juce::StringArray& arguments)>;

    /** False when the folder does not exist or the opener could not be started. */
    static bool openFolder(const juce::File& folder);
    /** False for anything but an http or https address, or when the opener could not be started. */
    static bool openWebLink(const juce::String& url);

    /** Replaces the program starter (tests record the argument vector instead); null restores it. */
    static void setRunner(Runner runner);
};
} // namespace oc
