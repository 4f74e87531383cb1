/*
 * Builds a settings page by listing its rows from top to bottom; the base class creates the
 * controls, places them and routes clicks and choices back to the lambdas given here. Some writes
 * also raise a change notice through Options, others only store the value. Each combo box starts
 * at the stored value, or at a fixed index when the list lacks it. The tray and taskbar rows are
 * coupled: each handler stores its own value, repairs the pair if no way to the window is left,
 * and only then announces the change.
 */
#include <oc_juceui/dialogs/SettingsGeneralPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
/** Writes a setting and tells the engine and the main window. */
std::function<void(bool)> announced(void (*write)(bool))
{
    return [write](bool state)
    {
        write(state);
        Options::raiseOptionsChanged();
    };
}

std::function<void(bool)> quiet(void (*write)(bool))
{
    // For settings whose change is stored without calling raiseOptionsChanged().
    return [write](bool state) { write(state); };
}
} // namespace

SettingsGeneralPanel::SettingsGeneralPanel(bool tray) : trayAvailable(tray)
{
    addSection("Display");
    // Getter and setter share one name in Options: the lambda calls the getter, while the
    // parameter type void (*)(bool) makes the address pick the setter.
    addToggle(
        "Show album art", 350, [] { return Options::ShowAlbumArtInNowPlaying(); },
        announced(&Options::ShowAlbumArtInNowPlaying));
    addToggle(
        "Show placeholder images for missing album art", 350,
        [] { return Options::ShowPlaceholdersForMissingAlbumCovers(); },
        announced(&Options::ShowPlaceholdersForMissingAlbumCovers));

    addSection("Playback");
    addToggle(
        "Resume Playback On Startup", 350, [] { return Options::ResumePlaybackOnStartup(); },
        quiet(&Options::ResumePlaybackOnStartup));
    addToggle(
        "Dynamic volume adjustment", 350, [] { return Options::DynamicReplayGainAdjustment(); },
        quiet(&Options::DynamicReplayGainAdjustment));

    addSection("Lists");
    addToggle(
        "Don't add duplicate tracks to playlists", 450, [] { return Options::NoDuplicatesInPlaylists(); },
        quiet(&Options::NoDuplicatesInPlaylists));

    const auto sizes = Options::getPlaylistSizeSettings();
    juce::StringArray sizeItems;
    // Index used when no listed size matches the stored maximum; the selection event that
    // addCombo() sends later then stores that entry.
    int sizeIndex = 2;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        sizeItems.add(juce::String(sizes[i].maximumCount));
        if (sizes[i].maximumCount == Options::MaximumNowPlayingCount())
            sizeIndex = (int) i;
    }
    // The handler keeps its own copy of the sizes, since it runs long after this constructor has
    // returned.
    addCombo("Maximum Entries In Playlist", sizeItems, sizeIndex,
             [sizes](int index)
             {
                 // The page's initial selection also arrives here. With the stored maximum
                 // unchanged it ends at the return, so opening the page neither rewrites the three
                 // counts nor raises a notice.
                 const auto& chosen = sizes[(size_t) index];
                 if (chosen.maximumCount == Options::MaximumNowPlayingCount())
                     return;
                 Options::MaximumNowPlayingCount(chosen.maximumCount);
                 Options::MinimumNowPlayingCount(chosen.minimumCount);
                 Options::MinimumNowPlayingHistory(chosen.historyCount);
                 Options::raiseOptionsChanged();
             });

    const auto lengths = Options::getRadioListsLengths();
    juce::StringArray lengthItems;
    int lengthIndex = 0;
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        // Only the shown text is translated; the handler finds the value to store by index, so
        // both lists must keep the same order.
        lengthItems.add(Resources::Translate(juce::String(lengths[i])));
        if (lengths[i] == Options::RadioListsLength())
            lengthIndex = (int) i;
    }
    addCombo("Radio Lists Length", lengthItems, lengthIndex,
             [lengths](int index)
             {
                 if (lengths[(size_t) index] != Options::RadioListsLength())
                     Options::RadioListsLength(lengths[(size_t) index]);
             });

    addSection("Environment");
    addToggle(
        "Show notifications when running in background", 350, [] { return Options::ShowNotifications(); },
        quiet(&Options::ShowNotifications));
    trayToggle = &addToggle(
        "Show Orvane icon in system tray", 350, [] { return Options::ShowTrayIcon(); },
        [this](bool state)
        {
            Options::ShowTrayIcon(state);
            // Runs after the write, because it reads the options back, and before the notice, so
            // that listeners see the repaired pair.
            keepOneWayToTheWindow(true);
            Options::raiseOptionsChanged();
        });
    if (!trayAvailable)
    {
        // The switch still shows the stored choice, which stays untouched.
        trayToggle->setEnabled(false);
        trayNote.setText(Resources::Translate("No system tray is running"), juce::dontSendNotification);
        if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
            theme->prepareLabel(trayNote, theme->getRegularTinyTextFont(),
                                theme->getDialogPrimaryTextColour());
        // The size is set before the row is placed, because resized() keeps a component's own
        // width and falls back to 300 only when it is 0.
        trayNote.setSize(350, 16);
        addRow(trayNote, 16);
    }
    taskbarToggle = &addToggle(
        "Show taskbar entry while hidden", 350, [] { return Options::ShowIconInDock(); },
        [this](bool state)
        {
            Options::ShowIconInDock(state);
            keepOneWayToTheWindow(false);
            Options::raiseOptionsChanged();
        });
    // Comes last: the size change triggers resized(), which places just the rows added so far.
    setSize(520, 590 - 78);
}

void SettingsGeneralPanel::keepOneWayToTheWindow(bool trayChanged)
{
    // A tray icon that no tray shows is no way back to the window.
    const bool trayShown = Options::ShowTrayIcon() && trayAvailable;
    if (trayShown || Options::ShowIconInDock())
        return;
    // The switch the user did not touch is turned on. Turning the tray icon off while the taskbar
    // entry is off turns the taskbar entry on, and the reverse holds too. Without a running tray
    // the taskbar entry is the only choice, so switching it off puts it straight back on.
    if (trayChanged || !trayAvailable)
    {
        Options::ShowIconInDock(true);
        // The option is already written, so the switch is only brought in line; a notification
        // could run its handler and announce a second time.
        taskbarToggle->setToggleState(true, juce::dontSendNotification);
    }
    else
    {
        Options::ShowTrayIcon(true);
        trayToggle->setToggleState(true, juce::dontSendNotification);
    }
}
} // namespace oc
