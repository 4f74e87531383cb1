#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** Application commands the mini player triggers; the application shell performs them. */
enum MiniPlayerCommand : juce::CommandID
{
    showMainWindowCommand = 0x204000,
    quitApplicationCommand = juce::StandardApplicationCommandIDs::quit
};
} // namespace oc
