/*
 * Builds the play controls and keeps them in step with the mixer and the library. Playback buttons
 * trigger commands through the command manager, and only the sync button is handled here. Mixer
 * and library callbacks store the stream or the live flag, then go through updateView, which sets
 * the visibility and lays out again. The component registers itself with the core, the mixer and
 * each loaded library, and aboutToClose undoes all of this.
 */
#include <oc_juceui/miniplayer/MiniTransportComponent.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/nowplaying/TransportCommands.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
MiniTransportComponent::MiniTransportComponent(CoreView& cv)
    : coreView(cv), volume(cv, false), seekBar(cv), mixer(cv.getCore().getIMixer())
{
    auto* commands = coreView.getCommandManager();
    auto setUp = [&](AnimatedButton& button, juce::CommandID command, const char* tooltip, bool listen)
    {
        button.setEdgeIndent(0);
        // Command 0 means that the button has no command; sync and search are set up that way.
        if (command != 0 && commands != nullptr)
            button.setCommandToTrigger(commands, command, false);
        if (tooltip != nullptr)
            button.setTooltip(Resources::Translate(tooltip));
        if (listen)
            button.addListener(this);
        addAndMakeVisible(button);
    };
    setUp(playPauseButton, playPauseCommand, nullptr, true);
    // This sets the first icon and the tooltip, which is why setUp got none for this button.
    updatePlayShape(false);
    setImages(previousButton, &OVIcons::createPlayPreviousIcon);
    setUp(previousButton, previousCommand, "Previous Track", true);
    setImages(nextButton, &OVIcons::createPlayNextIcon);
    setUp(nextButton, nextCommand, "Next Track", true);
    setImages(stopButton, &OVIcons::createStopIcon);
    setUp(stopButton, stopCommand, "Stop Menu Desc", true);
    setImages(syncButton, &OVIcons::createPlaylistSyncIcon);
    setUp(syncButton, 0, "Show the currently playing Track", true);
    // The mini player listens to the search button, this component does not.
    setImages(searchButton, &OVIcons::createSearchIcon);
    setUp(searchButton, 0, nullptr, false);

    addAndMakeVisible(volume);
    seekBar.setTooltip(Resources::Translate("Change Song Position"));
    addAndMakeVisible(seekBar);

    // Registration comes last, when the children that the callbacks touch are set up.
    coreView.getCore().addListener(this, coreView);
    listeningToCore = true;
    if (mixer != nullptr)
    {
        mixer->AddListener(this, &coreView);
        listeningToMixer = true;
    }
}

MiniTransportComponent::~MiniTransportComponent()
{
    aboutToClose();
}

void MiniTransportComponent::setImages(AnimatedButton& button, IconFactory icon)
{
    auto& look = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    const auto* icons = OVLookAndFeel::getIcons();
    // The icon is a pointer to a member function, so one routine can draw any icon in the four
    // state colours.
    auto normal = (icons->*icon)(look.getTitlebarButtonNormalFillColour());
    auto over = (icons->*icon)(look.getTitlebarButtonMouseOverFillColour());
    auto down = (icons->*icon)(look.getTitlebarButtonMouseDownFillColour());
    auto disabled = (icons->*icon)(look.getTitlebarButtonDisabledFillColour());
    // The four drawables are freed when this method returns, so the button may not keep these
    // pointers.
    button.setImages(normal.get(), over.get(), down.get(), disabled.get());
}

// May run twice, since the destructor calls it again after the owner did. The flags and the null
// library then skip the removals and the flush; only the seek bar and the volume row are told
// again.
void MiniTransportComponent::aboutToClose()
{
    if (library != nullptr)
        library->removeListener(this);
    seekBar.aboutToClose();
    // The volume row listens to the mixer and the device manager, both of which go with the core.
    volume.aboutToClose();
    if (listeningToMixer)
        mixer->RemoveListener(this);
    if (listeningToCore)
        coreView.getCore().removeListener(this);
    // Read before the flags are cleared. The flush follows all removals, and the library reference
    // is held until it is over.
    const bool wasListening = library != nullptr || listeningToMixer || listeningToCore;
    listeningToMixer = listeningToCore = false;
    if (wasListening)
        coreView.flush();
    library = nullptr;
}

void MiniTransportComponent::updatePlayShape(bool playing)
{
    setImages(playPauseButton, playing ? &OVIcons::createPauseIcon : &OVIcons::createPlayIcon);
    playPauseButton.setTooltip(Resources::Translate(playing ? "Pause" : "Play"));
    // The command manager is told, so that other displays of the command can follow the new state.
    if (auto* commands = coreView.getCommandManager())
        commands->commandStatusChanged();
}

void MiniTransportComponent::updateView(ITrack::Ptr, ITrackMedia::Ptr)
{
    ++updates;
    // Play/pause, stop and volume are not in this list because they stay in both modes.
    for (auto* c : std::initializer_list<juce::Component*>{&previousButton, &nextButton, &syncButton,
                                                           &searchButton, &seekBar})
        c->setVisible(!live);
    // A changed visibility does not lay out this component by itself, and resized depends on both
    // live and the seek bar.
    resized();
}

void MiniTransportComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    int y0 = 6;
    if (seekBar.isVisible())
    {
        seekBar.setBounds(3, 6, w - 8, 30);
        // A visible seek bar moves the buttons down to 30 + 12 = 42; without it they start at 6.
        y0 = seekBar.getHeight() + 12;
    }
    if (live)
    {
        // The row is centred: a height of 80 puts it at 25. Play/pause is at x = 6, stop at 30,
        // and the volume takes the rest from 54.
        const int y = (h - 30) / 2;
        playPauseButton.setBounds(6, y + 6, 18, 18);
        stopButton.setBounds(playPauseButton.getWidth() + 12, y + 6, 18, 18);
        const int x = playPauseButton.getWidth() + stopButton.getWidth() + 18;
        volume.setBounds(x, y, w - x, 30);
        return;
    }
    searchButton.setBounds(6, y0 + 2, 18, 18);
    syncButton.setBounds(w - 26, y0 + 2, 18, 18);
    const int left = searchButton.getRight();
    // 154 is the width of the middle group: 42 in front, buttons of 18, 22, 18 and 18, and three
    // gaps of 12. At a width of 300, search ends at 24 and sync starts at 274, so the offset is
    // (274 - 154 - 36) / 2 = 42 and previous starts at 108.
    const int offset = (syncButton.getX() - 154 - (left + 12)) / 2;
    previousButton.setBounds(left + offset + 42, y0 + 2, 18, 18);
    // This button is 4 pixels taller than its neighbours and starts 2 higher, so their centres
    // line up.
    playPauseButton.setBounds(previousButton.getRight() + 12, y0, 22, 22);
    nextButton.setBounds(playPauseButton.getRight() + 12, y0 + 2, 18, 18);
    stopButton.setBounds(nextButton.getRight() + 12, y0 + 2, 18, 18);
    volume.setBounds(8, y0 + 28, w - 8, 30);
}

void MiniTransportComponent::buttonClicked(juce::Button* button)
{
    // The playback buttons report here too, but their commands do the work; acting on them here
    // would do it twice.
    if (button != &syncButton || trackView == nullptr || currentStream == nullptr)
        return;
    if (auto ref = currentStream->getITrackRef())
        trackView->showEntry(ref);
}

void MiniTransportComponent::onCoreLibraryLoaded(ILibrary::Ptr newLibrary)
{
    if (library != nullptr)
    {
        // The old library is left and the view flushed before the reference is replaced. A null
        // library just ends the listening.
        library->removeListener(this);
        coreView.flush();
    }
    library = newLibrary;
    if (library != nullptr)
        library->addListener(this, coreView);
}

void MiniTransportComponent::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    // Stored first, because the library callbacks compare their track or recording with this
    // stream. It may be null when nothing plays.
    currentStream = stream;
    auto ref = stream != nullptr ? stream->getITrackRef() : nullptr;
    auto track = ref != nullptr ? ref->getITrack() : nullptr;
    if (track != nullptr)
        updateView(track, ref->getITrackMedia());
    else
        updateView(nullptr, nullptr);
}

void MiniTransportComponent::OnPlayChanged(bool playing)
{
    updatePlayShape(playing);
}

void MiniTransportComponent::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr, TrackList::Ptr,
                                                           bool, IAudioSource::Ptr, bool isLive, bool)
{
    // The flag must be set before updateView, which reads it for both visibility and layout.
    live = isLive;
    updateView(nullptr, nullptr);
}

void MiniTransportComponent::onLibraryTrackUpdated(ITrack::Ptr track)
{
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    // Tracks are compared by pointer, so updates of other tracks change neither the view nor the
    // counter.
    if (ref != nullptr && track != nullptr && ref->getITrack() == track)
        updateView(track, ref->getITrackMedia());
}

void MiniTransportComponent::onLibraryTrackMediaUpdated(ITrackMedia::Ptr media)
{
    // One track holds every recording of the same artist and title: only the playing recording counts.
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    if (ref == nullptr || media == nullptr || ref->getITrackMedia() != media)
        return;
    updateView(ref->getITrack(), media);
}
} // namespace oc
