#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The ids of every user action offered in a menu or on a key. The ids are fixed: panels invoke them by
    number and key mappings refer to them. */
namespace AppCommands
{
enum : juce::CommandID
{
    about = 0x201000,
    settings = 0x201010,
    giveFeedback = 0x201020,
    suggestRadio = 0x201030,
    sleepTimer = 0x201040,
    playPause = 0x202000,
    stop = 0x202010,
    next = 0x202020,
    previous = 0x202030,
    showCurrentTrack = 0x202040,
    volumeUp = 0x202050,
    volumeDown = 0x202060,
    minimise = 0x202500,
    newPersonalRadio = 0x203000,
    newPlaylist = 0x203010,
    personalRadioQuickstart = 0x203020,
    help = 0x203070,
    showWindow = 0x204000
};

/** Fills the info of a command of the table above: category "General", no visual feedback, the translated
    name and description and its default keys (Ctrl where a Mac would use Cmd). False for other ids. */
bool describe(juce::CommandID id, juce::ApplicationCommandInfo& info);
} // namespace AppCommands
} // namespace oc
