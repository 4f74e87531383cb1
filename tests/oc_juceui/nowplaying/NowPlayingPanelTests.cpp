#include "PlaybackUiFixture.h"

#include "../../oc_engine/recording/RecorderFixtures.h"

#include <common/IcyTestServer.h>

#include <oc_juceui/dialogs/StatusPanel.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/TrackActionPanel.h>
#include <oc_juceui/nowplaying/NowPlayingPanel.h>
#include <oc_juceui/trackinfoedit/TrackInfoEditPanel.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

using namespace orvane_test;

namespace
{
constexpr int radioKind = 1, personalRadioKind = 4, playlistKind = 5;

/** A playlist, a station and a personal radio, each holding the same three real recordings, a core on
    the Virtual device, and the column on screen at its usual width. */
class NowPlayingPanelTest : public PlaybackUiFixture
{
protected:
    void SetUp() override
    {
        PlaybackUiFixture::SetUp();
        std::vector<juce::int64> tracks;
        for (const auto* title : {"First", "Second", "Third"})
        {
            const auto track = seed().addTrack("Artist", title);
            tracks.push_back(track);
            giveRealRecording(seed().mediumOf(track));
        }
        playlistID = seed().addPlaylist("Evening");
        seed().addList(playlistID, playlistKind, tracks);
        radioID = seed().addRadio("Loopback FM", 101);
        // The station resumes its first recording, as after an earlier session.
        const auto radioList = juce::String(seed().addList(radioID, radioKind, tracks));
        seed().db->ExecNonQuery("UPDATE TrackList SET CurrentTrackRefID = (SELECT MIN(TrackRefID) FROM "
                                "TrackRef WHERE TrackListID = " +
                                radioList + ") WHERE TrackListID = " + radioList);
        personalRadioID = seed().addPersonalRadio("My Mix");
        seed().addList(personalRadioID, personalRadioKind, tracks);
    }

    /** Opens the core and shows the column in a window, as the main panel holds it. */
    void showColumn()
    {
        openCore();
        panel = std::make_unique<oc::NowPlayingPanel>(*coreView);
        holder.addAndMakeVisible(*panel);
        screen = std::make_unique<OnScreen>(holder, 346, 700);
        holder.setBounds(0, 0, 346, 700);
        panel->setBounds(holder.getLocalBounds());
        panel->onCoreLibraryLoaded(coreLibrary());
        coreView->flush();
    }

    void TearDown() override
    {
        // An alert a failed check left open would take the next test's input.
        orvane_test::closeModalBoxes();
        if (darkPanel != nullptr)
            darkPanel->aboutToClose();
        darkScreen.reset();
        darkPanel.reset();
        darkHolder.setLookAndFeel(nullptr);
        if (panel != nullptr)
            panel->aboutToClose();
        screen.reset();
        panel.reset();
        PlaybackUiFixture::TearDown();
    }

    /** Activates a source through the library and waits until the column shows it. */
    void activate(juce::int64 id, int kind, const juce::String& name, bool play = false)
    {
        coreLibrary()->setActive(id, kind, play, false, false);
        ASSERT_TRUE(waitFor([&] { return panel->getTitleButton().getButtonText() == name; })) << name;
        coreView->flush();
    }

    /** A second column built under the dark palette, as the program builds its panels under the palette
        chosen at start; it follows the same core. */
    void showDarkColumn()
    {
        darkHolder.setLookAndFeel(&dark);
        juce::LookAndFeel::setDefaultLookAndFeel(&dark);
        darkPanel = std::make_unique<oc::NowPlayingPanel>(*coreView);
        juce::LookAndFeel::setDefaultLookAndFeel(&lightTheme());
        darkHolder.addAndMakeVisible(*darkPanel);
        darkScreen = std::make_unique<OnScreen>(darkHolder, 346, 700);
        darkHolder.setBounds(0, 0, 346, 700);
        darkPanel->setBounds(darkHolder.getLocalBounds());
        darkPanel->onCoreLibraryLoaded(coreLibrary());
        coreView->flush();
    }

    void pictures(const juce::String& name)
    {
        pumpFor(80);
        writeScreenshot(*panel, "column-" + name + "-light");
        writeScreenshot(*darkPanel, "column-" + name + "-dark");
    }

    juce::int64 playlistID = 0, radioID = 0, personalRadioID = 0;
    juce::Component holder;
    std::unique_ptr<oc::NowPlayingPanel> panel;
    std::unique_ptr<OnScreen> screen;
    oc::OVLookAndFeel dark;
    juce::Component darkHolder;
    std::unique_ptr<oc::NowPlayingPanel> darkPanel;
    std::unique_ptr<OnScreen> darkScreen;
};

juce::TextButton* alertButton(juce::AlertWindow& alert)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            return button;
    return nullptr;
}

int shownAlerts()
{
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            count += alert->isShowing() ? 1 : 0;
    return count;
}
} // namespace

TEST_F(NowPlayingPanelTest, TheNoNetworkAlertLeavesEngineEventsFlowingAndOnlyOneIsOpen)
{
    networkReachable = false;
    showColumn();
    activate(playlistID, playlistKind, "Evening");
    pumpFor(300);
    EXPECT_EQ(findShown<juce::AlertWindow>(), nullptr) << "playlists are never recorded: no alert";
    // The station is chosen while the machine has no network; it plays its last recording.
    activate(radioID, radioKind, "Loopback FM", true);
    ASSERT_TRUE(waitFor([] { return findShown<juce::AlertWindow>() != nullptr; })) << "no alert for No WiFi";
    auto* alert = findShown<juce::AlertWindow>();
    EXPECT_EQ(alert->getName(), oc::Resources::Translate("No WiFi"));
    auto* ok = alertButton(*alert);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getButtonText(), oc::Resources::Translate("OK"));

    // While the alert is open the seek bar still follows the playing recording.
    auto& seekBar = panel->getTransportPanel().getSeekBar();
    ASSERT_TRUE(waitFor([&] { return seekBar.getPosition() > 0; })) << "the seek bar never moved";
    ASSERT_NE(findShown<juce::AlertWindow>(), nullptr);
    const auto before = seekBar.getPosition();
    EXPECT_TRUE(waitFor([&] { return seekBar.getPosition() > before + 44100; }))
        << "the seek bar stopped while the alert was open";
    EXPECT_EQ(panel->getStreamingState(), oc::IStreamManager::eNoWifi);
    EXPECT_TRUE(panel->getStreamingStateButton().isVisible());

    // Another activation with the same state while the first alert is open adds none.
    activate(personalRadioID, personalRadioKind, "My Mix");
    pumpFor(300);
    EXPECT_EQ(shownAlerts(), 1);

    PeerInput(*ok).click(*ok);
    ASSERT_TRUE(waitFor([] { return findShown<juce::AlertWindow>() == nullptr; }));
    EXPECT_FALSE(panel->isActivationAlertShown());

    // The badge explains its state in a call-out inside the column's window.
    auto& badge = panel->getStreamingStateButton();
    EXPECT_EQ(badge.getTooltip(), oc::Resources::Translate("Streaming and Recording Status"));
    PeerInput(badge).click(badge);
    ASSERT_TRUE(waitFor([] { return findShown<oc::StatusPanel>() != nullptr; }));
    auto* status = findShown<oc::StatusPanel>();
    EXPECT_EQ(status->getTitle(), oc::Resources::Translate("No WiFi"));
    EXPECT_EQ(status->getTopLevelComponent(), &screen->getWindow());
    status->findParentComponentOfClass<juce::CallOutBox>()->dismiss();
    ASSERT_TRUE(waitFor([] { return findShown<oc::StatusPanel>() == nullptr; }));

    // Once answered, the next activation of a station alerts again.
    activate(radioID, radioKind, "Loopback FM");
    EXPECT_TRUE(waitFor([] { return findShown<juce::AlertWindow>() != nullptr; }));
    coreView->getCore().getTransport()->stop();
}

TEST_F(NowPlayingPanelTest, TheStreamingStateShowsAnIconTheWheelOrNothingByStateAndKind)
{
    showColumn();
    struct Kind
    {
        juce::int64 id;
        int kind;
        const char* name;
    };
    const auto buffering = oc::IStreamManager::eStreamBuffering;
    const auto undecided = oc::IStreamManager::eUndecided;
    for (const auto& k : {Kind{playlistID, playlistKind, "Evening"}, Kind{radioID, radioKind, "Loopback FM"},
                          Kind{personalRadioID, personalRadioKind, "My Mix"}})
    {
        activate(k.id, k.kind, k.name);
        pumpFor(200);
        // No message loop runs between the events below and the checks, so the real stream manager's own
        // reports cannot interleave.
        for (int s = 0; s <= 6; ++s)
        {
            const auto state = (oc::IStreamManager::State) s;
            panel->onStreamManagerStreamingStateChanged(nullptr, state == undecided ? buffering : undecided);
            panel->onStreamManagerStreamingStateChanged(nullptr, state);
            const bool streams = k.kind != playlistKind;
            const bool icon = streams && s <= 4;
            const bool wheel = streams && state == buffering;
            auto& button = panel->getStreamingStateButton();
            EXPECT_EQ(button.isVisible(), icon) << k.name << " state " << s;
            if (icon)
                EXPECT_NE(button.getNormalImage(), nullptr) << k.name << " state " << s;
            auto* shownWheel = panel->getProgressWheel();
            EXPECT_EQ(shownWheel != nullptr && shownWheel->isVisible(), wheel) << k.name << " state " << s;
            if (wheel)
                EXPECT_EQ(shownWheel->getBounds(), button.getBounds()) << "the wheel takes the badge's place";

            // The same state again changes nothing, not even the button's images.
            auto* image = button.getNormalImage();
            panel->onStreamManagerStreamingStateChanged(nullptr, state);
            EXPECT_EQ(button.getNormalImage(), image) << k.name << " state " << s;
            EXPECT_EQ(panel->getProgressWheel(), shownWheel) << k.name << " state " << s;
        }
    }
}

TEST_F(NowPlayingPanelTest, TheHeaderReturnsAfterASearchOnlyForARecordedSourceAndTheListFollowsTheSetting)
{
    showColumn();
    auto& header = panel->getHeader();
    auto& search = panel->getSearchPanel();
    auto& list = panel->getPlaylist();
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Orvane");
    EXPECT_FALSE(panel->getTitleButton().isClickable());
    EXPECT_FALSE(header.isVisible());

    activate(playlistID, playlistKind, "Evening");
    EXPECT_TRUE(panel->getTitleButton().isClickable());
    ASSERT_TRUE(header.isVisible());
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(0, 275, 346, 30));
    EXPECT_EQ(list.getBounds(), juce::Rectangle<int>(0, 305, 346, 700 - 305));
    EXPECT_EQ(panel->getTransportPanel().getBounds(), juce::Rectangle<int>(2, 60, 332, 200));
    ASSERT_TRUE(waitFor([&] { return list.getNumRows() == 3; }));

    // The header's search button opens the search in its place; Escape hands the place back.
    PeerInput(header).click(header.getSearchButton());
    ASSERT_TRUE(waitFor([&] { return search.isVisible(); }));
    EXPECT_FALSE(header.isVisible());
    EXPECT_EQ(list.getY(), 275 + 75);
    EXPECT_TRUE(search.getSearchField().hasKeyboardFocus(true));
    PeerInput(search).key(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(waitFor([&] { return !search.isVisible(); }));
    EXPECT_TRUE(header.isVisible()) << "a recorded source gets its header back";
    EXPECT_EQ(list.getY(), 305);

    // A live source hides header and list; closing a search then brings no header back.
    panel->onLibraryTrackSourceActivated(nullptr, panel->getTrackSource(), nullptr, false, nullptr, true,
                                         false);
    EXPECT_FALSE(header.isVisible());
    EXPECT_FALSE(list.isVisible());
    panel->showSearch();
    panel->onHide();
    EXPECT_FALSE(header.isVisible()) << "no header after a search on a live source";

    // Album art in the list switches the row height at once.
    const bool savedArt = oc::Options::ShowAlbumArtInNowPlaying();
    for (const bool art : {true, false})
    {
        oc::Options::ShowAlbumArtInNowPlaying(art);
        panel->onOptionsChanged();
        EXPECT_EQ(list.getRowHeight(), art ? 82 : 74);
    }
    oc::Options::ShowAlbumArtInNowPlaying(savedArt);

    // The title asks the library for the source's page, with the busy signal balanced.
    {
        NavigationRecorder busy(*coreView->getCore().getNavigation(), *coreView);
        panel->onLibraryTrackSourceActivated(nullptr, panel->getTrackSource(), nullptr, false, nullptr, false,
                                             false);
        PeerInput(*panel).click(panel->getTitleButton());
        EXPECT_TRUE(waitFor([&] { return busy.started.load() == 1; })) << "the title click started a request";
        busy.expectBalanced("after the title click");
    }

    // Removing another source changes nothing; removing the active one empties the title.
    const auto active = panel->getTrackSource();
    panel->onLibraryRemoveTrackSource(nullptr);
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Evening");
    panel->onLibraryRemoveTrackSource(active);
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Orvane");
    EXPECT_FALSE(panel->getTitleButton().isClickable());
}

TEST_F(NowPlayingPanelTest, TheTransportOpensTheTrackActionPopupAndTheTrackInfoEditor)
{
    showColumn();
    activate(playlistID, playlistKind, "Evening", true);
    auto& transport = panel->getTransportPanel();
    ASSERT_TRUE(waitFor([&] { return transport.getCurrentTrack().getHasTrack(); }));
    PeerInput(transport).click(transport.getAddToPlaylistButton());
    ASSERT_TRUE(waitFor([] { return findShown<oc::TrackActionPanel>() != nullptr; }))
        << "add to playlist opens the track action popup";
    auto* popup = findShown<oc::TrackActionPanel>();
    EXPECT_EQ(popup->getTopLevelComponent(), &screen->getWindow());
    popup->findParentComponentOfClass<juce::CallOutBox>()->dismiss();
    ASSERT_TRUE(waitFor([] { return findShown<oc::TrackActionPanel>() == nullptr; }));

    // The playing track's title opens the track-info editor on it.
    auto& titleButton = transport.getCurrentTrack().getTitleButton();
    PeerInput(titleButton).click(titleButton);
    ASSERT_TRUE(waitFor([] { return findShown<oc::TrackInfoEditPanel>() != nullptr; }))
        << "the title opens the track-info editor";
    auto* editor = findShown<oc::TrackInfoEditPanel>();
    auto* dialog = editor->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "First - Artist");
    dialog->exitModalState(0);
    EXPECT_TRUE(waitFor([] { return findShown<oc::TrackInfoEditPanel>() == nullptr; }));
    coreView->getCore().getTransport()->stop();
}

TEST_F(NowPlayingPanelTest, PicturesOfTheRecordedLiveAndEmptyColumn)
{
    showColumn();
    showDarkColumn();
    pictures("no-source");
    activate(playlistID, playlistKind, "Evening", true);
    ASSERT_TRUE(waitFor([&] { return panel->getPlaylist().getNumRows() == 3; }));
    ASSERT_TRUE(waitFor([&] { return panel->getTransportPanel().getSeekBar().getLength() > 0; }));
    pumpFor(800);
    pictures("recorded");

    // A live station on the ICY fixture, found through the directory stand-in.
    IcyTestServer icy{loopStationConfig()};
    StreamDirectory directory(icy.url("/stream"));

    coreLibrary()->setActive(radioID, radioKind, true, true, false);
    ASSERT_TRUE(waitFor([&] { return panel->isLive(); })) << "the library announced a live source";
    EXPECT_EQ(panel->getTitleButton().getButtonText(), "Loopback FM");
    EXPECT_FALSE(panel->getHeader().isVisible());
    EXPECT_FALSE(panel->getPlaylist().isVisible());
    ASSERT_TRUE(pumpUntil([&] { return panel->getTransportPanel().isPlaying(); }, 30000))
        << "the station never played";
    pumpFor(800);
    pictures("live");
    coreView->getCore().getTransport()->stop();
    pumpFor(300);
}
