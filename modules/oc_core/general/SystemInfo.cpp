/*
 * Gathers what the machine tells about itself from /sys, /etc/os-release, uname, the display list
 * and the settings. Model, system name, language and screen size are worked out on the first
 * request and kept for the life of the process, while the kernel numbers are read anew on each
 * call. Function-local statics, a once flag and a mutex let several threads ask at the same time.
 */
#include <oc_core/general/SystemInfo.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

#if JUCE_MODULE_AVAILABLE_juce_gui_basics
#include <juce_gui_basics/juce_gui_basics.h>
#endif

#include <mutex>
#include <sys/utsname.h>

namespace oc
{
namespace
{
// A missing or unreadable file loads as an empty string, so callers get empty text instead of an
// error.
juce::String firstLine(const char* path)
{
    return juce::File(path).loadFileAsString().upToFirstOccurrenceOf("\n", false, false).trim();
}

// Empty when uname fails, which the version methods below turn into 0.
juce::String kernelRelease()
{
    utsname name{};
    return uname(&name) == 0 ? juce::String(name.release) : juce::String();
}

std::mutex& idLock()
{
    static std::mutex lock;
    return lock;
}

// The size stays 0 by 0 until readScreen has found a display.
struct Screen
{
    std::once_flag once;
    int width = 0, height = 0;
};
Screen& screen()
{
    static Screen s;
    return s;
}

// The first call settles the size for the whole run, so it has to come from the message thread to
// yield anything but 0. Later calls pass straight through, and call_once makes the written values
// visible to them without a lock.
void readScreen()
{
    auto& s = screen();
    std::call_once(s.once,
                   [&s]
                   {
#if JUCE_MODULE_AVAILABLE_juce_gui_basics
                       // The display list belongs to the message thread; elsewhere the size stays unknown.
                       auto* mm = juce::MessageManager::getInstanceWithoutCreating();
                       if (mm == nullptr || !mm->isThisTheMessageThread())
                           return;
                       if (const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                       {
                           s.width = main->totalArea.getWidth();
                           s.height = main->totalArea.getHeight();
                       }
#else
                       juce::ignoreUnused(s); // a build without the GUI modules has no display to ask
#endif
                   });
}
} // namespace

juce::String SystemInfo::getDeviceModel()
{
    // With neither file readable the text is "Linux PC" and two blanks, which trim cuts to "Linux
    // PC".
    static const juce::String model = []
    {
        const auto vendor = firstLine("/sys/class/dmi/id/sys_vendor");
        const auto product = firstLine("/sys/class/dmi/id/product_name");
        return juce::String("Linux PC " + vendor + " " + product).trim();
    }();
    return model;
}

juce::String SystemInfo::getDeviceOS()
{
    static const juce::String os = []
    {
        juce::StringArray lines;
        lines.addLines(juce::File("/etc/os-release").loadFileAsString());
        // The line PRETTY_NAME="Debian GNU/Linux 12 (bookworm)" loses the key and the quotes.
        // Without the file there are no lines, and the kernel release is used.
        for (const auto& line : lines)
            if (line.startsWith("PRETTY_NAME="))
                return line.fromFirstOccurrenceOf("=", false, false).unquoted();
        return "Linux " + kernelRelease();
    }();
    return os;
}

int SystemInfo::getDeviceOSMajorVersion()
{
    // For "6.1.0-18-amd64" the text before the first dot is "6", giving 6.
    return kernelRelease().upToFirstOccurrenceOf(".", false, false).getIntValue();
}

int SystemInfo::getDeviceOSMinorVersion()
{
    // For "6.1.0-18-amd64" the rest is "1.0-18-amd64", and getIntValue stops at the first
    // character that is no digit, giving 1.
    return kernelRelease().fromFirstOccurrenceOf(".", false, false).getIntValue();
}

int SystemInfo::getScreenWidth()
{
    readScreen();
    return screen().width;
}

int SystemInfo::getScreenHeight()
{
    readScreen();
    return screen().height;
}

juce::String SystemInfo::getLanguage()
{
    static const juce::String language = Resources::SystemLanguage();
    return language;
}

juce::String SystemInfo::getUniqueDeviceID()
{
    // There is no hardware address worth trusting on a Linux desktop (interfaces come and go, addresses are
    // randomised): a random id, made once and kept in the settings, stands for this installation.
    std::lock_guard<std::mutex> guard(idLock());
    auto id = Options::TrackVisitorID();
    if (id.isNotEmpty())
        return id;
    // The UUID text has 32 hexadecimal digits without dashes, of which the first 16 are kept. The
    // lock is held from the read to the write, so two first callers cannot each make an id.
    id = juce::Uuid().toString().substring(0, 16).paddedLeft('0', 16);
    Options::TrackVisitorID(id);
    return id;
}

juce::String SystemInfo::getUserAgent()
{
    // A fixed text: nothing the other methods find out goes into it.
    return "Mozilla/5.0 (iPhone; CPU iPhone OS 6_0 like Mac OS X) AppleWebKit/536.26 (KHTML, like Gecko) "
           "Version/6.0 Mobile/10A5376e Safari/8536.25";
}
} // namespace oc
