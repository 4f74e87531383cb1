#pragma once

#include <oc_juceui/general/AppCommands.h>

namespace oc
{
/** The transport's application commands; the transport panel performs them, the list header, the mini
    transport and the Controls menu trigger them through the command manager. */
enum TransportCommand : juce::CommandID
{
    playPauseCommand = AppCommands::playPause,
    stopCommand = AppCommands::stop,
    nextCommand = AppCommands::next,
    previousCommand = AppCommands::previous,
    showCurrentTrackCommand = AppCommands::showCurrentTrack,
    increaseVolumeCommand = AppCommands::volumeUp,
    decreaseVolumeCommand = AppCommands::volumeDown
};
} // namespace oc
