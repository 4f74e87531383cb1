/*
 * Lays out the now-playing column and turns engine events into what its children show. A loaded
 * library brings a new track view, which goes to the header, the search and the list; an activated
 * source then fills that view and sets the title and the visibilities. The streaming state is kept
 * in one field, which decides between the badge, the progress wheel and neither. Three flags
 * record which listeners are registered, so that closing undoes just what was done. aboutToClose
 * has to run while the members still exist, so the destructor calls it if a flag is still set.
 */
#include <oc_juceui/nowplaying/NowPlayingPanel.h>

#include <oc_juceui/dialogs/StatusPanel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/TrackActionPanel.h>
#include <oc_juceui/trackinfoedit/TrackInfoEditPanel.h>

#include <oc_engine/core/INavigation.h>

#include <oc_data/personal/OVPlaylist.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

#include <cmath>

namespace oc
{
namespace
{
constexpr int titleLineHeight = 60;
constexpr int badgeSize = 30;
constexpr int badgeRightInset = 15;
constexpr int titleLeft = 20;
constexpr int transportTop = 60;
constexpr int transportHeight = 200;
constexpr int headerHeight = 30;
constexpr int searchPanelHeight = 75;
constexpr int playlistKind = OVPlaylist::nodeKind;

OVLookAndFeelBase& theme(juce::Component& c)
{
    // The cast is to a reference, so a look and feel of another type throws std::bad_cast instead
    // of giving null.
    return dynamic_cast<OVLookAndFeelBase&>(c.getLookAndFeel());
}
} // namespace

NowPlayingPanel::NowPlayingPanel(CoreView& v)
    : view(v), header(v), searchPanel(v, true), playlist(v), transportPanel(v)
{
    auto& lf = theme(*this);

    titleButton.setFont(lf.getPrimaryHeaderFont());
    titleButton.setColour(OVLookAndFeelBase::labelButtonTextColourId, lf.getPrimaryHeaderColour());
    titleButton.setJustificationType(juce::Justification::centredLeft);
    titleButton.setMinimumHorizontalScale(1.0f);
    titleButton.setBorderSize(juce::BorderSize<int>(0));
    titleButton.addListener(this);
    titleButton.setClickable(false);
    titleButton.setButtonText("Orvane");
    addAndMakeVisible(titleButton);

    streamingStateButton.setTooltip(Resources::Translate("Streaming and Recording Status"));
    // resized moves the badge without sizing it, so the size set here stays, and the progress
    // wheel takes it over too.
    streamingStateButton.setSize(badgeSize, badgeSize);
    streamingStateButton.addListener(this);
    addChildComponent(streamingStateButton);

    // The transport panel's hooks open what the column offers around the playing track.
    transportPanel.setNowPlayingList(&playlist, [this](ITrackRef::Ptr ref) { playlist.showEntry(ref); });
    transportPanel.onTrackActionRequested =
        [this](std::vector<ITrackRef::Ptr> refs, IOVNode::Ptr node, juce::Rectangle<int> screenArea)
    {
        // A null source component means the rectangle is in screen coordinates; it is converted to
        // those of the transport panel, the component the popup is launched on.
        TrackActionPanel::launchAsync(view, refs, node, transportPanel,
                                      transportPanel.getLocalArea(nullptr, screenArea));
    };
    transportPanel.onTrackInfoEditRequested =
        [this](ILibrary::Ptr lib, std::vector<ITrackRef::Ptr> refs, juce::Colour background)
    { TrackInfoEditPanel::launchAsync(view, lib, refs, background); };
    transportPanel.setComponentID("NowPlayingPanel_Transport");
    addAndMakeVisible(transportPanel);

    header.setComponentID("NowPlayingPanel_PlaylistHeader");
    header.getSearchButton().addListener(this);
    addChildComponent(header);

    searchPanel.setComponentID("NowPlayingPanel_PlaylistSearchPanel");
    searchPanel.addListener(this);
    addChildComponent(searchPanel);

    playlist.setComponentID("NowPlayingPanel_Playlist");
    addChildComponent(playlist);

    // Registered after the children and their hooks are set up, since a loaded library is passed
    // straight on to them.
    listeningToCore = true;
    view.getCore().addListener(this, view);
}

NowPlayingPanel::~NowPlayingPanel()
{
    if (listeningToCore || listeningToLibrary || listeningToStreamManager)
        aboutToClose();
    header.getSearchButton().removeListener(this);
    searchPanel.removeListener(this);
    if (trackView != nullptr)
        trackView->aboutToClose();
}

//==================================================================================================
void NowPlayingPanel::paint(juce::Graphics& g)
{
    auto& lf = theme(*this);
    g.fillAll(lf.getNowPlayingBackgroundColour());
    g.setColour(lf.getSeparatorColour());
    g.drawLine(0.5f, 0.0f, 0.5f, (float) getHeight(), 1.0f);
}

void NowPlayingPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    streamingStateButton.setTopLeftPosition(w - badgeRightInset - streamingStateButton.getWidth(),
                                            (titleLineHeight - streamingStateButton.getHeight()) / 2);
    if (progressWheel != nullptr)
        progressWheel->setBounds(streamingStateButton.getBounds());
    // The height is rounded up so the text is not cut: 23.4 gives a 24-pixel button at y = 18. In
    // a column 400 wide it is 400 - 39 - 30 = 331 wide and ends at 351, 4 pixels before the badge
    // at 355.
    const int t = (int) std::ceil(titleButton.getFont().getHeight());
    titleButton.setBounds(titleLeft, (titleLineHeight - t) / 2, w - 39 - streamingStateButton.getWidth(), t);
    transportPanel.setBounds(2, transportTop, w - 14, transportHeight);
    // The transport panel ends at 260, so this gives 275, 15 pixels lower. The header and the
    // search both start here because they take turns.
    const int y = transportPanel.getHeight() + 75;
    header.setBounds(0, y, w, headerHeight);
    searchPanel.setBounds(0, y, w, searchPanelHeight);
    // The list starts at 275 + 75 = 350 under an open search and at 275 + 30 = 305 otherwise, even
    // while the header is hidden. A change of the search's visibility therefore needs a call to
    // resized.
    const int top = y + (searchPanel.isVisible() ? searchPanel.getHeight() : header.getHeight());
    playlist.setBounds(0, top, w, h - top);
}

void NowPlayingPanel::lookAndFeelChanged()
{
    auto& lf = theme(*this);
    titleButton.setFont(lf.getPrimaryHeaderFont());
    titleButton.setColour(OVLookAndFeelBase::labelButtonTextColourId, lf.getPrimaryHeaderColour());
    // The badge takes its fill colours from the theme when it is configured. The two states left
    // out are those for which onStreamManagerStreamingStateChanged does not configure it either.
    if (streamingState != IStreamManager::eUndecided && streamingState != IStreamManager::eStreamBuffering)
        configureStreamingStateButton();
    resized();
    repaint();
}

void NowPlayingPanel::buttonClicked(juce::Button* button)
{
    if (button == &streamingStateButton)
    {
        StatusPanel::launchAsync(view, streamingState, streamingStateButton);
    }
    else if (button == &titleButton)
    {
        if (trackSource == nullptr || library == nullptr || !titleButton.isClickable())
            return;
        if (auto* navigation = view.getCore().getNavigation())
            navigation->requestStarted();
        // The panel passes itself as the context, which onLibraryTrackSourcePrepared compares to
        // recognise the answer and report the request finished. requestStarted comes first, so an
        // answer that arrives at once still finds the request open.
        library->getTrackSource(this, trackSource);
    }
    else if (button == &header.getSearchButton())
    {
        showSearch();
    }
}

//==================================================================================================
void NowPlayingPanel::updateView()
{
    if (trackSource != nullptr)
    {
        titleButton.setButtonText(trackSource->getName());
        titleButton.setClickable(true);
    }
    else
    {
        titleButton.setButtonText("Orvane");
        titleButton.setClickable(false);
    }
    updateStreamingStateButtonVisibility();
}

bool NowPlayingPanel::sourceCanStream() const
{
    // Playlists are never recorded or streamed, so no state applies to them.
    return trackSource != nullptr && trackSource->getKind() != playlistKind;
}

void NowPlayingPanel::updateStreamingStateButtonVisibility()
{
    // The badge shares its place with the wheel and gives way while one exists. A playlist or no
    // source hides it whatever the state.
    streamingStateButton.setVisible(progressWheel == nullptr &&
                                    streamingState != IStreamManager::eUndecided && sourceCanStream());
}

void NowPlayingPanel::showProgressWheel(bool show)
{
    if (show)
    {
        if (progressWheel == nullptr && sourceCanStream())
        {
            progressWheel = std::make_unique<ProgressWheel>();
            addAndMakeVisible(*progressWheel);
            // Adding a child does not trigger resized, so the wheel is placed here; later resizes
            // move it along with the badge.
            progressWheel->setBounds(streamingStateButton.getBounds());
        }
    }
    else
    {
        progressWheel.reset();
    }
    updateStreamingStateButtonVisibility();
}

void NowPlayingPanel::configureStreamingStateButton()
{
    auto& lf = theme(*this);
    StatusPanel::configureButtonForState(
        streamingStateButton, streamingState, lf.getTitlebarButtonNormalFillColour(),
        lf.getTitlebarButtonMouseOverFillColour(), lf.getTitlebarButtonMouseDownFillColour());
}

void NowPlayingPanel::showSearch()
{
    searchPanel.setVisible(true);
    header.setVisible(false);
    // JUCE gives keyboard focus to a component that is showing, so the panel has to be made
    // visible before its field asks for it.
    searchPanel.getSearchField().grabKeyboardFocus();
    resized();
}

void NowPlayingPanel::hideSearch()
{
    searchPanel.setVisible(false);
    // Only a recorded source has a list to head; a live one or none shows no header after the search.
    header.setVisible(NowPlayingPlaylistHeader::isShownAfterSearch(trackSource, live));
    resized();
}

void NowPlayingPanel::onOptionsChanged()
{
    transportPanel.onOptionsChanged();
    // The list's constructor uses the same two heights; if they differed, the rows would change
    // height at the first settings change.
    playlist.setRowHeight(Options::ShowAlbumArtInNowPlaying() ? 82 : 74);
    playlist.updateContent();
    playlist.repaint();
}

//==================================================================================================
void NowPlayingPanel::detachFromLibrary()
{
    header.selectTrackView(nullptr);
    searchPanel.selectTrackView(nullptr);
    playlist.selectTrackView(nullptr, nullptr);
    // The flag is set only while library is non-null, which makes the dereference valid, and a
    // repeated call skips the removal.
    if (listeningToLibrary)
    {
        library->removeListener(this);
        listeningToLibrary = false;
    }
    if (listeningToStreamManager)
    {
        if (auto* streams = view.getCore().getIStreamManager())
            streams->removeListener(this);
        listeningToStreamManager = false;
    }
}

void NowPlayingPanel::onCoreLibraryLoaded(ILibrary::Ptr newLibrary)
{
    if (newLibrary != library)
    {
        if (library != nullptr)
        {
            detachFromLibrary();
            // Events queued before the removal still refer to the old library's objects.
            view.flush();
            if (trackView != nullptr)
                trackView->aboutToClose();
            trackView = nullptr;
        }
        library = newLibrary;
        if (library != nullptr)
        {
            library->addListener(this, view);
            listeningToLibrary = true;
            // The temporary pointer from createITrackView lives to the end of this statement, long
            // enough for trackView to take its own hold. If the object is not a TrackView, the
            // cast gives null and the children get no view.
            trackView =
                dynamic_cast<TrackView*>(library->createITrackView(view, view.getCore().getIMixer()).get());
            header.selectTrackView(trackView);
            searchPanel.selectTrackView(trackView);
            playlist.selectTrackView(library, trackView);
            if (auto* streams = view.getCore().getIStreamManager())
            {
                streams->addListener(this, view);
                listeningToStreamManager = true;
            }
        }
    }
    transportPanel.onCoreLibraryLoaded(newLibrary);
}

void NowPlayingPanel::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source,
                                                    TrackList::Ptr list, bool, IAudioSource::Ptr, bool isLive,
                                                    bool)
{
    trackSource = source;
    live = isLive;
    updateView();
    // The search is closed before the header's test below, which asks whether it is visible. A
    // live source so ends an open search, while a recorded one leaves it open.
    if (live)
        searchPanel.setVisible(false);
    // The header and the search share one place; an open search keeps it. Without a source (the library
    // announces none at registration) the header has nothing to head.
    header.setVisible(NowPlayingPlaylistHeader::isShownAfterSearch(trackSource, live) &&
                      !searchPanel.isVisible());
    resized();
    playlist.setVisible(!live);
    playlist.setLive(live);
    // Armed before the new list is selected, so the refresh that follows finds the flag and
    // scrolls to the playing track.
    playlist.setShowCurrent();
    if (trackView != nullptr)
        trackView->selectTrackList(list.get());
}

void NowPlayingPanel::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    if (source == nullptr || source != trackSource)
        return;
    trackSource = nullptr;
    updateView();
    if (trackView != nullptr)
        trackView->selectTrackList(nullptr);
}

void NowPlayingPanel::onLibraryDataChanged(IOVNodeData::Ptr data)
{
    if (data != nullptr && data.get() == trackSource.get())
        updateView();
}

void NowPlayingPanel::onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr,
                                                   TrackList::Ptr)
{
    // A context other than this panel belongs to a request made elsewhere, which this panel must
    // not report as finished.
    if (context != this)
        return;
    if (auto* navigation = view.getCore().getNavigation())
        navigation->requestFinished(node);
}

void NowPlayingPanel::onStreamManagerStreamingStateChanged(OVTrackSource::Ptr, IStreamManager::State state)
{
    // A repeated state leaves the wheel and the badge alone. The field is stored before the calls
    // below because they read it rather than take the state as an argument.
    if (state == streamingState)
        return;
    streamingState = state;
    if (state == IStreamManager::eStreamBuffering)
    {
        showProgressWheel(true);
    }
    else
    {
        // When buffering ends in a decided state, the wheel goes and the badge takes its place
        // with the new look. In the undecided state neither is shown.
        showProgressWheel(false);
        if (state != IStreamManager::eUndecided)
            configureStreamingStateButton();
    }
    updateStreamingStateButtonVisibility();
}

void NowPlayingPanel::onStreamManagerTrackSourceActivatedWithState(OVTrackSource::Ptr source,
                                                                   IStreamManager::State state)
{
    if (source == nullptr || (source->getKind() != 1 && source->getKind() != 4))
        return;
    auto* streams = view.getCore().getIStreamManager();
    if (streams == nullptr)
        return;
    juce::String title, message;
    streams->getInfoForState(state, title, message);
    // This runs inside an engine event: a modal loop here would hold back every later event (the seek
    // bar, the list, this badge) until the user answers, so the alert runs on its own, one at a time.
    if (message.isEmpty() || alertShown)
        return;
    alertShown = true;
    // The alert can outlast the panel. The SafePointer turns null when the panel is destroyed, and
    // the callback then touches nothing.
    juce::Component::SafePointer<NowPlayingPanel> safeThis(this);
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::InfoIcon)
                                     .withTitle(title)
                                     .withMessage(message)
                                     .withButton(Resources::Translate("OK"))
                                     .withAssociatedComponent(this),
                                 [safeThis](int)
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->alertShown = false;
                                 });
}

//==================================================================================================
void NowPlayingPanel::aboutToClose()
{
    if (library != nullptr)
        detachFromLibrary();
    transportPanel.aboutToClose();
    playlist.aboutToClose();
    if (listeningToCore)
        view.getCore().removeListener(this);
    // Flushed after the removals, when no new event for this panel can join the queue. Clearing
    // the flags afterwards tells the destructor that closing is done.
    view.flush();
    listeningToCore = listeningToLibrary = listeningToStreamManager = false;
}
} // namespace oc
