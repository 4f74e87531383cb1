/*
 * Drives the compact player from engine callbacks, which set the active source, the live flag and
 * the streaming state; updateView and updateStreamingStateButtonVisibility derive from these what
 * is shown. A loaded library gets one track view, shared by the transport, the search panel and
 * the list, and an activated source then selects its track list on that view. Replacing a library
 * goes through dropLibrary first. The destructor does not unregister from core, library or stream
 * manager, so aboutToClose has to run before it.
 */
#include <oc_juceui/miniplayer/MiniPlayerPanel.h>

#include <oc_juceui/dialogs/StatusPanel.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/miniplayer/MiniPlayerCommands.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/ViewFactory.h>

#include <oc_data/personal/OVPlaylist.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
constexpr int fadeMilliseconds = 175;
// Sources of this kind get neither the streaming-state button nor the progress wheel.
constexpr int playlistKind = OVPlaylist::nodeKind;

// Throws std::bad_cast when the component's look and feel is not an OVLookAndFeelBase, so callers
// use the result unchecked.
OVLookAndFeelBase& theme(const juce::Component& c)
{
    return dynamic_cast<OVLookAndFeelBase&>(c.getLookAndFeel());
}
} // namespace

MiniPlayerPanel::MiniPlayerPanel(CoreView& cv, juce::SystemTrayIconComponent* icon)
    : coreView(cv), trayIcon(icon), transport(cv), noTrackView(cv), searchPanel(cv, false), trackList(cv)
{
    auto& lf = theme(*this);
    const auto* icons = OVLookAndFeel::getIcons();
    auto* commands = coreView.getCommandManager();
    using Factory = std::unique_ptr<juce::Drawable> (OVIcons::*)(juce::Colour) const;
    // The three mouse states use the same icon method with different colours. buttonClicked has no
    // branch for these buttons, so without a command manager a click on them does nothing.
    auto setUp = [&](AnimatedButton& button, Factory icon, const char* tooltip, juce::CommandID command)
    {
        auto normal = (icons->*icon)(lf.getTitlebarButtonNormalFillColour());
        auto over = (icons->*icon)(lf.getTitlebarButtonMouseOverFillColour());
        auto down = (icons->*icon)(lf.getTitlebarButtonMouseDownFillColour());
        button.setImages(normal.get(), over.get(), down.get());
        button.setEdgeIndent(0);
        button.setTooltip(Resources::Translate(tooltip));
        if (commands != nullptr)
            button.setCommandToTrigger(commands, command, false);
        button.addListener(this);
        addAndMakeVisible(button);
    };
    setUp(switchButton, &OVIcons::createSwitchIcon, "Show Orvane", showMainWindowCommand);
    // Wider than high: 13 * 1.3333334 is about 17.33, rounded up to 18 pixels.
    switchButton.setSize((int) std::ceil(buttonSize * 1.3333334f), buttonSize);
    setUp(closeButton, &OVIcons::createDeleteIconLight, "Quit Orvane", quitApplicationCommand);
    closeButton.setSize(buttonSize, buttonSize);

    streamingStateButton.setTooltip(Resources::Translate("Streaming and Recording Status"));
    streamingStateButton.setEdgeIndent(0);
    streamingStateButton.setSize(15, 15);
    streamingStateButton.addListener(this);
    // Added hidden; updateStreamingStateButtonVisibility shows it once a state and a suitable
    // source are known.
    addChildComponent(streamingStateButton);

    titleButton.setFont(juce::Font(13.5f, juce::Font::plain).withPointHeight(13.5f));
    titleButton.setColour(0x1A00100, lf.getTertiaryHeaderColour());
    titleButton.setJustificationType(juce::Justification::centredTop);
    titleButton.setMinimumHorizontalScale(1.0f);
    titleButton.setBorderSize({0, 0, 0, 0});
    titleButton.addListener(this);
    titleButton.setClickable(false);
    titleButton.setButtonText("Orvane");
    addAndMakeVisible(titleButton);

    noTrackView.setComponentID("MiniPlayerPanel_NoTrack");
    addAndMakeVisible(noTrackView);
    transport.setComponentID("MiniPlayerPanel_Transport");
    addAndMakeVisible(transport);
    transport.getComponent().searchButton.addListener(this);
    searchPanel.setComponentID("MiniPlayerPanel_Search");
    addChildComponent(searchPanel);
    searchPanel.addListener(this);
    trackList.setComponentID("MiniPlayerPanel_Playlist");
    addAndMakeVisible(trackList);

    // Registered after the children are set up, because the callbacks work on them.
    coreView.getCore().addListener(this, coreView);
    listeningToCore = true;
    // Both the transport and the no-track view were added visible. With no source yet, this call
    // fades the transport out and leaves the other.
    updateView();
}

// trayIcon is a SafePointer, so it also reads as null if the icon was deleted before the panel.
MiniPlayerPanel::~MiniPlayerPanel()
{
    // Without a system tray there is no icon to give back its normal look.
    if (trayIcon != nullptr)
        trayIcon->setHighlighted(false);
    searchPanel.removeListener(this);
}

void MiniPlayerPanel::showCurrent()
{
    trackList.setShowCurrent();
    auto* transportOfCore = coreView.getCore().getTransport();
    // The playing entry is reached through transport, stream and track reference; if one of them
    // is missing, the track view is left as it is.
    if (trackView == nullptr || transportOfCore == nullptr)
        return;
    if (auto stream = transportOfCore->getCurrentStream())
        if (auto ref = stream->getITrackRef())
            trackView->showEntry(ref);
}

// The order matters: the children let go of the track view before it is closed, and the flush
// follows the last removeListener. The stream manager is fetched again here and may be null by
// now.
void MiniPlayerPanel::aboutToClose()
{
    transport.aboutToClose();
    trackList.selectTrackView(nullptr);
    searchPanel.selectTrackView(nullptr);
    if (trackView != nullptr)
        trackView->aboutToClose();
    if (listeningToLibrary && library != nullptr)
        library->removeListener(this);
    if (listeningToStreamManager)
        if (auto* manager = coreView.getCore().getIStreamManager())
            manager->removeListener(this);
    if (listeningToCore)
        coreView.getCore().removeListener(this);
    coreView.flush();
    // With the flags cleared, a second call does not remove the listeners again.
    listeningToLibrary = listeningToStreamManager = listeningToCore = false;
}

//==================================================================================================
void MiniPlayerPanel::paint(juce::Graphics& g)
{
    auto& lf = theme(*this);
    g.setColour(lf.getTitlebarBackgroundColour());
    g.fillRect(0, 0, getWidth(), headerHeight);
    // The call-out around the panel draws only its shadow: with the list hidden (a live source) the area
    // below the header would otherwise show through.
    g.setColour(lf.getBackgroundColor());
    g.fillRect(0, headerHeight, getWidth(), getHeight() - headerHeight);
}

void MiniPlayerPanel::paintOverChildren(juce::Graphics& g)
{
    // Drawn over the children because the transport reaches down to y = 130 and would cover a line
    // at 129 drawn in paint.
    g.setColour(theme(*this).getTitlebarSeparatorColour());
    g.drawHorizontalLine(headerHeight - 1, 0.0f, (float) getWidth());
}

void MiniPlayerPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    closeButton.setTopLeftPosition(6, 6);
    switchButton.setTopLeftPosition(closeButton.getWidth() + 12, 6);
    streamingStateButton.setTopLeftPosition(w - 6 - streamingStateButton.getWidth(), 6);
    // The same margin on both sides keeps the title centred in the panel. At w = 320 the switch
    // button ends at 43, giving 49, and the state button starts at 299, giving 27; the larger
    // wins, so the title spans 49 to 271.
    const int m = juce::jmax(switchButton.getRight() + 6, w + 6 - streamingStateButton.getX());
    titleButton.setBounds(m, 4, w - 2 * m, (int) std::ceil(titleButton.getFontToUse(false).getHeight()));
    transport.setBounds(0, buttonSize + 6, w, headerHeight - (buttonSize + 6));
    noTrackView.setBounds(transport.getBounds());
    searchPanel.setBounds(0, buttonSize + 26, w, headerHeight - buttonSize - 26);
    // The transport takes 130 - 19 = 111 pixels from y = 19, so the list starts at 130, level with
    // the end of the header.
    const int y = buttonSize + 6 + transport.getHeight();
    trackList.setBounds(0, y, w, h - y);
    // The wheel stands in for the streaming-state button and takes its exact place.
    if (progressWheel != nullptr)
        progressWheel->setBounds(streamingStateButton.getBounds());
}

//==================================================================================================
void MiniPlayerPanel::updateView()
{
    // A live source has no list to show; paint fills the area that this leaves empty.
    trackList.setVisible(!live);
    titleButton.setButtonText(trackSource != nullptr ? trackSource->getName() : juce::String("Orvane"));
    titleButton.setClickable(false);
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // The search panel overlaps the transport, so the transport is hidden at once, without a fade.
    // The branches below run again when the search closes.
    if (searchPanel.isVisible())
        transport.setVisible(false);
    else if (trackSource != nullptr)
    {
        // JUCE changes the visible flag as soon as a fade starts, so these checks keep a repeated
        // updateView, for example after a data change, from restarting a running fade.
        if (!transport.isVisible())
            animator.fadeIn(&transport, fadeMilliseconds);
        if (noTrackView.isVisible())
            animator.fadeOut(&noTrackView, fadeMilliseconds);
    }
    else
    {
        if (!noTrackView.isVisible())
            animator.fadeIn(&noTrackView, fadeMilliseconds);
        if (transport.isVisible())
            animator.fadeOut(&transport, fadeMilliseconds);
    }
    updateStreamingStateButtonVisibility();
}

void MiniPlayerPanel::updateStreamingStateButtonVisibility()
{
    // The button needs a decided state and an active source that is not a playlist, and it gives
    // way to the wheel while that exists.
    streamingStateButton.setVisible(progressWheel == nullptr &&
                                    streamingState != IStreamManager::eUndecided && trackSource != nullptr &&
                                    trackSource->getKind() != playlistKind);
}

void MiniPlayerPanel::showProgressWheel(bool show)
{
    // A repeated request keeps the wheel that is already turning. Without a source, or for a
    // playlist, no wheel is made.
    if (show && progressWheel == nullptr && trackSource != nullptr && trackSource->getKind() != playlistKind)
    {
        progressWheel = std::make_unique<ProgressWheel>();
        addAndMakeVisible(*progressWheel);
        progressWheel->setBounds(streamingStateButton.getBounds());
    }
    else if (!show)
        progressWheel.reset();
    updateStreamingStateButtonVisibility();
}

void MiniPlayerPanel::showSearch()
{
    // The panel has to be visible before its field can take the keyboard focus. updateView comes
    // last and hides the transport, since it tests the panel's visibility.
    searchPanel.setVisible(true);
    searchPanel.getSearchField().grabKeyboardFocus();
    updateView();
}

void MiniPlayerPanel::hideSearch()
{
    // Hidden first, so that updateView no longer takes its search branch and brings back the
    // transport if a source is active.
    searchPanel.setVisible(false);
    updateView();
}

void MiniPlayerPanel::onHide()
{
    // The search panel reports through its listener interface; hiding it here also restores the
    // view behind it.
    hideSearch();
}

void MiniPlayerPanel::buttonClicked(juce::Button* button)
{
    // The switch, close and title buttons report here as well but match no branch; the first two
    // act through their commands.
    if (button == &streamingStateButton)
    {
        // A live source records nothing: there is no status to show.
        if (!live)
            StatusPanel::launchAsync(coreView, streamingState, streamingStateButton);
    }
    else if (button == &transport.getComponent().searchButton)
        showSearch();
}

//==================================================================================================
void MiniPlayerPanel::dropLibrary()
{
    // Needs a non-null library, which the caller checks. The children drop the track view before
    // it is closed, and the view is released after the flush. The core listener stays, because the
    // next library is announced through it.
    transport.selectTrackView(nullptr);
    searchPanel.selectTrackView(nullptr);
    trackList.selectTrackView(nullptr);
    if (trackView != nullptr)
        trackView->aboutToClose();
    library->removeListener(this);
    listeningToLibrary = false;
    if (auto* manager = coreView.getCore().getIStreamManager();
        manager != nullptr && listeningToStreamManager)
        manager->removeListener(this);
    listeningToStreamManager = false;
    coreView.flush();
    trackView = nullptr;
}

void MiniPlayerPanel::onCoreLibraryLoaded(ILibrary::Ptr newLibrary)
{
    // The same library announced again keeps the track view and its listeners.
    if (newLibrary == library)
        return;
    // Has to run while library still names the old one, since dropLibrary unsubscribes from it. A
    // null newLibrary leaves the panel without a track view.
    if (library != nullptr)
        dropLibrary();
    library = newLibrary;
    if (library == nullptr)
        return;
    listeningToLibrary = true;
    library->addListener(this, coreView);
    trackView = ViewFactory::createTrackView(library.get(), coreView, coreView.getCore().getIMixer());
    transport.selectTrackView(trackView);
    searchPanel.selectTrackView(trackView);
    trackList.selectTrackView(trackView);
    if (auto* transportOfCore = coreView.getCore().getTransport())
        trackSource = transportOfCore->getCurrentTrackSource();
    if (auto* manager = coreView.getCore().getIStreamManager())
    {
        manager->addListener(this, coreView);
        listeningToStreamManager = true;
    }
}

void MiniPlayerPanel::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source,
                                                    TrackList::Ptr list, bool, IAudioSource::Ptr, bool isLive,
                                                    bool)
{
    // Both fields are set before updateView, which reads them to choose the title, the visible
    // view and whether the list shows.
    trackSource = source;
    live = isLive;
    updateView();
    trackList.setLive(live);
    trackList.setShowCurrent();
    if (trackView != nullptr)
        trackView->selectTrackList(list.get());
}

void MiniPlayerPanel::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    // Removing some other source does not affect the panel. For the shown one, the title falls
    // back to the default and the no-track view returns.
    if (source == nullptr || source != trackSource)
        return;
    trackSource = nullptr;
    updateView();
    if (trackView != nullptr)
        trackView->selectTrackList(nullptr);
}

void MiniPlayerPanel::onLibraryDataChanged(IOVNodeData::Ptr data)
{
    // The cast lets both pointers be compared as the same base type. The null check on data comes
    // first, as null would otherwise match when no source is active.
    if (data != nullptr && data.get() == static_cast<IOVNodeData*>(trackSource.get()))
        updateView();
}

void MiniPlayerPanel::onStreamManagerStreamingStateChanged(OVTrackSource::Ptr, IStreamManager::State state)
{
    if (state == streamingState)
        return;
    // Stored before the calls below, because the button's visibility is worked out from this
    // field.
    streamingState = state;
    if (state == IStreamManager::eStreamBuffering)
        showProgressWheel(true);
    else
    {
        progressWheel.reset();
        updateStreamingStateButtonVisibility();
        // An undecided state keeps the button hidden, so it needs no new look.
        if (state != IStreamManager::eUndecided)
        {
            const auto c = theme(*this).getTitlebarButtonNormalFillColour();
            StatusPanel::configureButtonForState(streamingStateButton, state, c, c, c);
        }
    }
    updateStreamingStateButtonVisibility();
}
} // namespace oc
