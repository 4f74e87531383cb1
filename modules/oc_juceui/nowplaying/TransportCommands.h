#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The transport's application commands; the transport panel performs them, the list header, the mini
    transport and the Controls menu trigger them through the command manager. */
enum TransportCommand : juce::CommandID
{
    playPauseCommand = 0x202000,
    stopCommand = 0x202010,
    nextCommand = 0x202020,
    previousCommand = 0x202030,
    showCurrentTrackCommand = 0x202040,
    increaseVolumeCommand = 0x202050,
    decreaseVolumeCommand = 0x202060
};
} // namespace oc
