/*
 * Carries user requests to the transport and shows what the mixer and the library report back.
 * Button presses, keys and menu items reach perform() through the command manager. It asks the
 * transport or moves the volume slider and leaves its own icons alone; the mixer's callbacks then
 * change the play icon and the track. Those callbacks and the library's meet in updateView(),
 * which fills the texts, switches visibility by the live flag and lays the panel out again. The
 * stored currentStream decides which library updates concern the panel, and aboutToClose() ends
 * the subscriptions before destruction.
 */
#include <oc_juceui/nowplaying/TransportPanel.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/nowplaying/TransportCommands.h>

#include <oc_engine/core/CoreView.h>

#include <oc_data/library/Album.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/radio/Radio.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
// Casting to a reference throws std::bad_cast for any other look and feel. The constructor gets
// here before the panel has a parent, so JUCE's default look and feel must already be an
// OVLookAndFeelBase by then.
OVLookAndFeelBase& theme(juce::Component& c)
{
    return dynamic_cast<OVLookAndFeelBase&>(c.getLookAndFeel());
}
} // namespace

TransportPanel::TransportPanel(CoreView& cv)
    : coreView(cv), volume(cv, true), seekBar(cv), currentTrack(cv), mixer(cv.getCore().getIMixer())
{
    addAndMakeVisible(currentTrack);

    // Registration calls getAllCommands() and getCommandInfo() on this object, so both must work
    // while it is still being constructed. As first target the panel is asked before whatever
    // component has the focus.
    if (auto* commands = coreView.getCommandManager())
    {
        commands->registerAllCommandsForTarget(this);
        commands->setFirstCommandTarget(this);
    }
    auto* commands = coreView.getCommandManager();
    // Command 0 means the button has no command and acts through buttonClicked() alone. The other
    // buttons are listened to as well, but buttonClicked() has no branch for them. The false given
    // to setCommandToTrigger keeps JUCE from building a tooltip from the command, so the text set
    // here stands. Play/pause passes an empty tooltip because updatePlayShape() sets one that
    // changes with the state.
    auto setUp = [&](AnimatedButton& button, juce::CommandID command, const juce::String& tooltip)
    {
        button.setEdgeIndent(0);
        if (command != 0 && commands != nullptr)
            button.setCommandToTrigger(commands, command, false);
        if (tooltip.isNotEmpty())
            button.setTooltip(Resources::Translate(tooltip));
        button.addListener(this);
    };

    setUp(playPauseButton, playPauseCommand, {});
    addAndMakeVisible(playPauseButton);
    updatePlayShape(false);

    setImages(previousButton, &OVIcons::createPlayPreviousIcon);
    setUp(previousButton, previousCommand, "Previous Track");
    // Added hidden, like the next button, the add-to-playlist button and the seek bar;
    // updateView() reveals them for recorded sources.
    addChildComponent(previousButton);

    setImages(nextButton, &OVIcons::createPlayNextIcon);
    setUp(nextButton, nextCommand, "Next Track");
    addChildComponent(nextButton);

    setImages(stopButton, &OVIcons::createStopIcon);
    setUp(stopButton, stopCommand, "Stop Menu Desc");
    addAndMakeVisible(stopButton);

    setImages(addToPlaylistButton, &OVIcons::createAddToPlaylistIcon);
    setUp(addToPlaylistButton, 0, "Add the currently playing track to a playlist");
    addChildComponent(addToPlaylistButton);

    setImages(trackActionButton, static_cast<IconFactory>(&OVIcons::createMenuIcon));
    setUp(trackActionButton, 0, "Show the track action menu");
    addAndMakeVisible(trackActionButton);

    addAndMakeVisible(volume);
    seekBar.setTooltip(Resources::Translate("Change Song Position"));
    addChildComponent(seekBar);

    currentTrack.getActionButton().setVisible(false);
    currentTrack.getActionButton().addListener(this);
    currentTrack.getTitleButton().addListener(this);

    updateAlbumArt({});

    // Done last, when the children that the mixer's callbacks change have been set up. The flag
    // records the registration so that aboutToClose() undoes it once.
    if (mixer != nullptr)
    {
        mixer->AddListener(this, &coreView);
        listeningToMixer = true;
    }
}

TransportPanel::~TransportPanel()
{
    // Also covers an owner that did not call aboutToClose() itself. The first command target is
    // cleared only while it is still this panel, so a target installed later by someone else is
    // kept.
    aboutToClose();
    if (auto* commands = coreView.getCommandManager())
        if (commands->getFirstCommandTarget(playPauseCommand) == this)
            commands->setFirstCommandTarget(nullptr);
}

// The icon is a pointer to an OVIcons member function, called once per button state with that
// state's colour, so a single factory yields the normal, hover and pressed pictures.
void TransportPanel::setImages(AnimatedButton& button, IconFactory icon)
{
    auto& look = theme(*this);
    const auto* icons = OVLookAndFeel::getIcons();
    auto normal = (icons->*icon)(look.getTitlebarButtonNormalFillColour());
    auto over = (icons->*icon)(look.getTitlebarButtonMouseOverFillColour());
    auto down = (icons->*icon)(look.getTitlebarButtonMouseDownFillColour());
    button.setImages(normal.get(), over.get(), down.get());
}

// The list is not owned, and updateView() uses the pointer on each run, so it must stay valid as
// long as it is set here. Its visibility is set at once because a live source may have been
// activated before the list was handed over.
void TransportPanel::setNowPlayingList(juce::Component* list, std::function<void(ITrackRef::Ptr)> show)
{
    nowPlayingList = list;
    showEntry = std::move(show);
    if (nowPlayingList != nullptr)
        nowPlayingList->setVisible(!live);
}

//==================================================================================================
void TransportPanel::onCoreLibraryLoaded(ILibrary::Ptr newLibrary)
{
    // Without this test the same library would be left and joined again for nothing. A null
    // library is accepted and leaves the panel without one.
    if (newLibrary == library)
        return;
    if (library != nullptr)
    {
        // The old library has to be left before the pointer is overwritten; afterwards there would
        // be nothing to call removeListener on.
        library->removeListener(this);
        coreView.flush();
    }
    library = newLibrary;
    if (library != nullptr)
        library->addListener(this, coreView);
}

void TransportPanel::onOptionsChanged()
{
    // The track's own picture, not the placeholder picture that may stand in for it now: whether a
    // placeholder or the logo shows depends on the settings just changed.
    updateAlbumArt(albumImage);
    // Art or placeholder may have appeared or gone without a change of size, so JUCE would not lay
    // the component out again by itself.
    currentTrack.resized();
}

// Usually runs twice, from the owner and from the destructor. The flush comes last, after the
// library, the children and the mixer have been left.
void TransportPanel::aboutToClose()
{
    if (library != nullptr)
        library->removeListener(this);
    seekBar.aboutToClose();
    volume.aboutToClose();
    if (listeningToMixer)
    {
        mixer->RemoveListener(this);
        listeningToMixer = false;
    }
    coreView.flush();
}

//==================================================================================================
void TransportPanel::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({playPauseCommand, stopCommand, nextCommand, previousCommand, showCurrentTrackCommand,
                       increaseVolumeCommand, decreaseVolumeCommand});
}

// AppCommands::describe() must run first: setInfo() then replaces name, description, category and
// flags for the playing state but leaves any key presses already filled in.
void TransportPanel::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // Names and keys as every menu lists them; the media play key never comes through JUCE's X11 layer,
    // media keys arrive through MPRIS. Play/pause names what a press would do now.
    if (AppCommands::describe(id, info) && id == playPauseCommand && playing)
        info.setInfo(Resources::Translate("Pause"), Resources::Translate("Pause Desc"), "General",
                     juce::ApplicationCommandInfo::dontTriggerVisualFeedback);
}

// Each command listed by getAllCommands() returns true even when there is no transport, so it
// counts as handled; false is left for ids this panel does not list.
bool TransportPanel::perform(const InvocationInfo& info)
{
    auto* transport = coreView.getCore().getTransport();
    // The step goes through the slider, whose listener in VolumeComponent passes it to the mixer,
    // so keys and mouse share one path. The slider limits the value to its range of 0 to 1: from
    // 0.98 a step of 0.05 gives 1.03 and ends at 1.0. At the limit a further step changes nothing
    // and sends no notification.
    auto stepVolume = [this](float step)
    {
        const float value = (float) volume.getSlider().getValue() + step;
        volume.getSlider().setValue(value, juce::sendNotificationAsync);
    };
    switch (info.commandID)
    {
        case playPauseCommand:
            if (transport != nullptr)
                transport->togglePlay();
            return true;
        case stopCommand:
            if (transport != nullptr)
                transport->stop();
            return true;
        case nextCommand:
            if (transport != nullptr)
                transport->playNext(false);
            return true;
        case previousCommand:
            if (transport != nullptr)
                transport->playPrevious();
            return true;
        case showCurrentTrackCommand:
            if (currentStream != nullptr && showEntry)
                showEntry(currentStream->getITrackRef());
            return true;
        case increaseVolumeCommand:
            stepVolume(0.05f);
            return true;
        case decreaseVolumeCommand:
            stepVolume(-0.05f);
            return true;
        default:
            return false;
    }
}

//==================================================================================================
std::vector<ITrackRef::Ptr> TransportPanel::currentTracks() const
{
    // The result holds one entry or none. The hooks take lists, so the playing track is wrapped in
    // one, and a stream without a track reference counts as nothing playing.
    if (currentStream == nullptr || currentStream->getITrackRef() == nullptr)
        return {};
    return {currentStream->getITrackRef()};
}

void TransportPanel::buttonClicked(juce::Button* button)
{
    // With nothing playing, none of the popups or editors below has a subject, so the click ends
    // here.
    const auto tracks = currentTracks();
    if (tracks.empty())
        return;
    if (button == &trackActionButton || button == &currentTrack.getActionButton())
    {
        // The popup points at the button itself for the panel's own button, but at the whole track
        // block for the button inside currentTrack.
        auto& anchor = button == &trackActionButton ? static_cast<juce::Component&>(trackActionButton)
                                                    : static_cast<juce::Component&>(currentTrack);
        if (onTrackActionRequested)
            onTrackActionRequested(tracks, nullptr, anchor.getScreenBounds());
    }
    else if (button == &addToPlaylistButton)
    {
        // The library may have closed since the stream started: then there are no playlists to offer.
        auto lib = coreView.getLibraryView().getLibrary();
        if (lib == nullptr)
            return;
        auto all = lib->getAllPlaylistsNode();
        // A missing node and data of another type both end as null here, and the click then does
        // nothing. The menu heading is set on a new node wrapped around the same data, not on the
        // node the library returned.
        auto data = all != nullptr ? dynamic_cast<OVNodeData*>(all->getData().get()) : nullptr;
        if (data == nullptr)
            return;
        auto node = OVNode::New(OVNodeData::Ptr(data));
        node->setName(Resources::Translate("Append to playlist..."));
        if (onTrackActionRequested)
            onTrackActionRequested(tracks, node.get(), addToPlaylistButton.getScreenBounds());
    }
    else if (button == &currentTrack.getTitleButton())
    {
        if (onTrackInfoEditRequested)
            onTrackInfoEditRequested(library, tracks, theme(*this).getDialogBackgroundColour());
    }
}

//==================================================================================================
void TransportPanel::updatePlayShape(bool nowPlaying)
{
    // The icon shows what a press would do, so a playing transport gets the pause picture.
    setImages(playPauseButton, nowPlaying ? &OVIcons::createPauseIcon : &OVIcons::createPlayIcon);
    playPauseButton.setTooltip(Resources::Translate(nowPlaying ? "Pause" : "Play"));
    // Set before the command manager is told of a change, because menus that refresh ask
    // getCommandInfo() again and it chooses between the play and pause names by this flag.
    playing = nowPlaying;
    if (auto* commands = coreView.getCommandManager())
        commands->commandStatusChanged();
}

void TransportPanel::OnPlayChanged(bool nowPlaying)
{
    // The icon changes on the mixer's report and not in perform(), so a toggle that has no effect
    // leaves it as it was.
    updatePlayShape(nowPlaying);
}

void TransportPanel::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    // Stored before anything else, since the library callbacks, currentTracks() and the
    // show-current-track command all read it.
    currentStream = stream;
    currentTrack.setCurrentStream(stream);
    auto ref = stream != nullptr ? stream->getITrackRef() : nullptr;
    auto track = ref != nullptr ? ref->getITrack() : nullptr;
    if (track != nullptr)
    {
        updateView(track, ref->getITrackMedia());
        return;
    }
    // Reached without a stream, a reference or a track. updateView() with nulls hides the texts
    // but neither empties them nor resets the has-track state, so both are done here.
    updateAlbumArt({});
    currentTrack.getTitleButton().setButtonText({});
    currentTrack.getArtistLabel().setText({}, juce::dontSendNotification);
    currentTrack.getStationLabel().setText({}, juce::dontSendNotification);
    currentTrack.setHasTrack(false);
    currentTrack.getActionButton().setVisible(false);
    updateView(nullptr, nullptr);
}

void TransportPanel::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr, TrackList::Ptr, bool,
                                                   IAudioSource::Ptr, bool isLive, bool)
{
    // Must precede updateView(), which reads the flag for visibility and, through resized(), for
    // the layout. The null arguments hide the old track's texts until a stream or library callback
    // supplies a track again.
    live = isLive;
    updateView(nullptr, nullptr);
}

void TransportPanel::onLibraryTrackUpdated(ITrack::Ptr track)
{
    // The null test on the argument matters: a reference without a track would otherwise equal a
    // null update.
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    if (ref != nullptr && track != nullptr && ref->getITrack() == track)
        updateView(track, ref->getITrackMedia());
}

void TransportPanel::onLibraryTrackMediaUpdated(ITrackMedia::Ptr media)
{
    // One track holds every recording of the same artist and title: only the playing recording's own
    // update may change what is shown (another one still being written would forbid dragging this one).
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    if (ref == nullptr || media == nullptr || ref->getITrackMedia() != media)
        return;
    updateView(ref->getITrack(), media);
}

void TransportPanel::onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album)
{
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    auto track = ref != nullptr ? ref->getITrack() : nullptr;
    if (track == nullptr)
        return;
    // Either match is enough, since an artist update may come without an album. The null tests
    // stop a track without an album from matching an update that names none.
    if ((album != nullptr && track->getAlbum() == album) ||
        (artist != nullptr && track->getArtist() == artist))
        updateView(track, ref->getITrackMedia());
}

//==================================================================================================
void TransportPanel::updateView(ITrack::Ptr track, ITrackMedia::Ptr media)
{
    juce::Image image;
    auto& title = currentTrack.getTitleButton();
    auto& artist = currentTrack.getArtistLabel();
    auto& station = currentTrack.getStationLabel();
    if (track != nullptr && media != nullptr)
    {
        if (auto album = track->getAlbum())
            image = juce::ImageCache::getFromFile(album->getPlaylistImagePath());
        title.setButtonText(track->getColumnString(2));
        artist.setText(track->getColumnString(1), juce::dontSendNotification);
        auto feed = media->getFeed();
        station.setText(feed != nullptr ? feed->getName() : juce::String(), juce::dontSendNotification);
        currentTrack.setHasTrack(true);
        // Dragging is refused in one case: a live source whose recording is still being written.
        // Once writing has finished, or for a recorded source, it is allowed.
        currentTrack.setDragAllowed(!live || media->getWritingHasFinished());
        title.setVisible(true);
        artist.setVisible(true);
        station.setVisible(!live);
    }
    else
    {
        title.setVisible(false);
        artist.setVisible(false);
        station.setVisible(false);
    }
    updateAlbumArt(image);

    // A live source has no seeking, stepping or playlist controls, so these hide together with the
    // list, which is null until setNowPlayingList() supplies it.
    for (juce::Component* c :
         {static_cast<juce::Component*>(&seekBar), static_cast<juce::Component*>(&previousButton),
          static_cast<juce::Component*>(&nextButton), static_cast<juce::Component*>(&addToPlaylistButton),
          nowPlayingList})
        if (c != nullptr)
            c->setVisible(!live);
    for (juce::Component* c :
         {static_cast<juce::Component*>(&stopButton), static_cast<juce::Component*>(&trackActionButton),
          static_cast<juce::Component*>(&playPauseButton), static_cast<juce::Component*>(&volume)})
        c->setVisible(true);
    // Changing visibility does not trigger a layout in JUCE, yet resized() depends on the live
    // flag and on whether the seek bar is visible. The track block is laid out separately because
    // its bounds may come out unchanged.
    resized();
    currentTrack.resized();
}

void TransportPanel::updateAlbumArt(const juce::Image& given)
{
    albumImage = given;
    auto image = given;
    if (!image.isValid() && Options::ShowPlaceholdersForMissingAlbumCovers())
        image = juce::ImageCache::getFromFile(Resources::GetImagePlaceholder(0).thumbnail);
    currentTrack.getAlbumArt().setImage(image, 6.0f);
    const bool showArt = Options::ShowAlbumArtInNowPlaying();
    // A valid cover shows in the art view. Without one, the option decides between the placeholder
    // picture in that same view and the separate placeholder component. If the placeholder picture
    // fails to load, neither is visible; with album art turned off, both are hidden.
    currentTrack.getAlbumArt().setVisible(showArt && image.isValid());
    currentTrack.getPlaceholder().setVisible(showArt && !Options::ShowPlaceholdersForMissingAlbumCovers() &&
                                             !image.isValid());
}

void TransportPanel::resized()
{
    const int w = getWidth();
    currentTrack.setBounds(0, 0, w, 90);
    // The track block ends at 90, so the next row starts at 97; a visible seek bar takes 97 to 127
    // and moves it to 134.
    int y = currentTrack.getBottom() + 7;
    if (seekBar.isVisible())
    {
        seekBar.setBounds(15, y, w - 20, 30);
        y += seekBar.getHeight() + 7;
    }
    if (live)
    {
        // The play button is 26 wide in the recorded layout, so its bounds are set before the stop
        // button and the volume row read its width. For w = 300 play starts at 19, stop at 55, the
        // volume row spans 91 to 254 and the action button starts at 269.
        playPauseButton.setBounds(19, y + 11, 21, 21);
        stopButton.setBounds(playPauseButton.getWidth() + 34, y + 11, 21, 21);
        trackActionButton.setBounds(w - 31, y + 11, 21, 21);
        volume.setBounds(playPauseButton.getWidth() + stopButton.getWidth() + 49, y + 7,
                         trackActionButton.getX() - playPauseButton.getWidth() - stopButton.getWidth() - 64,
                         30);
        return;
    }
    const int y2 = y + 2;
    trackActionButton.setBounds(w - 31, y2, 21, 21);
    addToPlaylistButton.setBounds(19, y2, 21, 21);
    // Centres the four middle buttons between the two outer ones, whose bounds must be set first.
    // For w = 300 the outer ones leave 40 to 269 free; left is 21 + (269 - 21 - 183) / 2 = 53, so
    // the group runs from 87 to 221, with gaps of 47 and 48. The 21-pixel buttons sit 2 lower than
    // the 26-pixel play button to line up with its middle.
    const int left = addToPlaylistButton.getWidth() +
                     (trackActionButton.getX() - addToPlaylistButton.getWidth() - 183) / 2;
    previousButton.setBounds(left + 34, y2, 21, 21);
    playPauseButton.setBounds(previousButton.getRight() + 15, y, 26, 26);
    nextButton.setBounds(playPauseButton.getRight() + 15, y2, 21, 21);
    stopButton.setBounds(nextButton.getRight() + 15, y2, 21, 21);
    volume.setBounds(19, y + 33, w - 19, 30);
}
} // namespace oc
