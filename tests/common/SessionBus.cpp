/*
 * Starts a private dbus-daemon, reads the address it prints and keeps it in the environment, so
 * that the dbus-send children started later find this bus. Both player helpers go through send,
 * which pumps the message loop while the tool runs, because the player answers on that same
 * thread.
 */
#include "SessionBus.h"

#include "GuiTestSupport.h"

namespace orvane_test
{
SessionBus::SessionBus() : daemon(std::make_unique<juce::ChildProcess>())
{
    if (!daemon->start(juce::StringArray{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                       juce::ChildProcess::wantStdOut))
        return;
    juce::String line;
    char c = 0;
    // Reads byte by byte and stops at the newline: the daemon stays in the foreground with its
    // output open, so reading to the end would block.
    while (daemon->readProcessOutput(&c, 1) == 1 && c != '\n')
        line << c;
    address = line.trim();
    if (address.isNotEmpty())
        env = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
}

SessionBus::~SessionBus()
{
    kill();
}

void SessionBus::kill()
{
    if (daemon != nullptr && daemon->isRunning())
        daemon->kill();
}

juce::String SessionBus::send(const juce::StringArray& args, int timeoutMs)
{
    juce::ChildProcess tool;
    juce::StringArray command{"dbus-send", "--session", "--print-reply", "--reply-timeout=" + juce::String(timeoutMs)};
    command.addArray(args);
    if (!tool.start(command))
        return {};
    // The extra two seconds let dbus-send reach its own reply timeout first: 5000 ms there becomes
    // 7000 ms here.
    if (!pumpUntil([&] { return !tool.isRunning(); }, timeoutMs + 2000))
    {
        tool.kill();
        return {};
    }
    const auto output = tool.readAllProcessOutput();
    return tool.getExitCode() == 0 ? output : juce::String();
}

juce::String SessionBus::playerProperty(const juce::String& interface, const juce::String& property)
{
    return send({"--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2",
                 "org.freedesktop.DBus.Properties.Get", "string:" + interface, "string:" + property});
}

bool SessionBus::callPlayer(const juce::String& method)
{
    // Even a reply without values prints a header line, so empty text means failure.
    return send({"--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2",
                 "org.mpris.MediaPlayer2.Player." + method})
        .isNotEmpty();
}
} // namespace orvane_test
