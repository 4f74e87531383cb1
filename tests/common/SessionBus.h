#pragma once

#include "TempFolder.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane_test
{
/** A private D-Bus session bus (dbus-daemon) for the lifetime of the object, named in
    DBUS_SESSION_BUS_ADDRESS meanwhile, so that a player registered by the code under test meets the
    desktop's own tools (dbus-send, dbus-monitor) and nothing else. */
class SessionBus
{
public:
    SessionBus();
    ~SessionBus();

    bool isRunning() const { return address.isNotEmpty(); }
    const juce::String& getAddress() const { return address; }
    /** Ends the daemon, as a bus that goes away under a running program. */
    void kill();

    /** Runs dbus-send on the bus with --print-reply and these arguments, pumping the message loop while it
        waits (the code under test answers on the message thread); its output, or "" when it failed. */
    juce::String send(const juce::StringArray& args, int timeoutMs = 5000);
    /** The reply text of a property Get of the MPRIS player. */
    juce::String playerProperty(const juce::String& interface, const juce::String& property);
    /** Calls a method of the MPRIS player's Player interface; true when it answered without an error. */
    bool callPlayer(const juce::String& method);

private:
    std::unique_ptr<juce::ChildProcess> daemon;
    juce::String address;
    std::unique_ptr<ScopedEnv> env;
};
} // namespace orvane_test
