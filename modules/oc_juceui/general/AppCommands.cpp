/*
 * Keeps the texts and default key of each command in one table and copies the matching row into
 * JUCE's command info. describe() looks the id up row by row and translates the texts at each
 * call, so the table itself holds only untranslated keys.
 */
#include <oc_juceui/general/AppCommands.h>

#include <oc_basics/resources/Resources.h>

namespace oc::AppCommands
{
bool describe(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    constexpr auto ctrl = ModifierKeys::commandModifier;
    struct Row
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        int key;
        int modifiers;
    };
    // Built once, on the first call. A key of 0 means no default shortcut; a command without a row
    // here is reported as unknown even if its id is in the enum.
    static const Row rows[] = {
        {about, "About Orvane", "About Orvane Desc", 0, 0},
        {settings, "Settings", "Settings Desc", ',', ctrl},
        {giveFeedback, "Give Feedback", "Give Feedback Desc", 0, 0},
        {suggestRadio, "Suggest Radio", "Suggest Radio Desc", 0, 0},
        {sleepTimer, "Sleep Timer", "Sleep Timer Desc", 0, 0},
        {playPause, "Play", "Play Desc", KeyPress::spaceKey, 0},
        {stop, "Stop Menu", "Stop Menu Desc", '.', ctrl},
        {next, "Next", "Next Track", KeyPress::rightKey, ctrl},
        {previous, "Previous", "Previous Track", KeyPress::leftKey, ctrl},
        {showCurrentTrack, "Show current Track", "Show the currently playing track", 'l',
         ctrl | ModifierKeys::shiftModifier},
        {volumeUp, "Increase volume", "Increase the audio playback volume", KeyPress::upKey, ctrl},
        {volumeDown, "Decrease volume", "Decrease the audio playback volume", KeyPress::downKey, ctrl},
        {minimise, "Minimize", "Put Orvane into the Dock", 'm', ctrl},
        {newPersonalRadio, "Personal Radio", "New Personal Radio Desc", 0, 0},
        {newPlaylist, "Playlist", "New Playlist Desc", 0, 0},
        {personalRadioQuickstart, "Personal Radio Quickstart", "Personal Radio Quickstart Desc", 0, 0},
        {help, "Orvane Help", "Show Help for Orvane", 0, 0},
        {showWindow, "Show Orvane", "Show Orvane Desc", 0, 0},
    };
    for (const auto& row : rows)
        if (row.id == id)
        {
            // dontTriggerVisualFeedback keeps a button tied to the command from flashing when its
            // key is pressed.
            info.setInfo(Resources::Translate(row.name), Resources::Translate(row.description), "General",
                         juce::ApplicationCommandInfo::CommandFlags::dontTriggerVisualFeedback);
            // Without this check a row with key 0 would add an empty key press; settings, with ','
            // and ctrl, gets Ctrl and comma.
            if (row.key != 0)
                info.addDefaultKeypress(row.key, ModifierKeys(row.modifiers));
            return true;
        }
    // info is left untouched for an unknown id.
    return false;
}
} // namespace oc::AppCommands
