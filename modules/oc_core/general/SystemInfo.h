#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** What the analytics events say about the machine: model, system, screen, language and the visitor id.
    Values that do not change are computed once, thread-safely. [[ any_thread ]] */
class SystemInfo
{
public:
    /** "Linux PC" plus the machine's vendor and product name when the system tells them. */
    static juce::String getDeviceModel();
    /** The distribution's name and version ("Debian GNU/Linux 12 (bookworm)"), else the kernel's. */
    static juce::String getDeviceOS();
    /** Major and minor number of the kernel release. */
    static int getDeviceOSMajorVersion();
    static int getDeviceOSMinorVersion();
    /** The main display's size; 0 without a display. */
    static int getScreenWidth();
    static int getScreenHeight();
    /** The system's language code ("de", "en"), from LC_ALL, LC_MESSAGES or LANG. */
    static juce::String getLanguage();
    /** The visitor id: `Options::TrackVisitorID`, or a new random one (16 hexadecimal digits from a UUID)
        stored there once. No hardware address is used. */
    static juce::String getUniqueDeviceID();
    static juce::String getUserAgent();
};
} // namespace oc
