/*
 * Checks the mini player's current-track view, standing alone on the core view and inside the
 * panel, along with the view shown when nothing plays. Where a track is needed, a test makes the
 * seeded playlist active, plays one of its references, then calls a listener method or changes an
 * option and reads back labels, bounds and update counts. A component built on a test's own stack
 * must be closed there with aboutToClose(), because the fixture closes only its panel. Options and
 * the default look and feel outlive a single test, so both are put back after use.
 */
#include "MiniPlayerFixture.h"

#include "../support/LightTheme.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/miniplayer/MiniTrackComponent.h>

#include <oc_basics/settings/Options.h>
#include <oc_data/sources/OVTrackSource.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
class MiniCurrentTrack : public orvane_test::MiniPlayerFixture
{
protected:
    // Restores both picture options here rather than in the test body, so they return to true even
    // when an ASSERT leaves the test halfway through its cases.
    void TearDown() override
    {
        oc::Options::ShowAlbumArtInNowPlaying(true);
        oc::Options::ShowPlaceholdersForMissingAlbumCovers(true);
        orvane_test::MiniPlayerFixture::TearDown();
    }
};
} // namespace

// One track holds every recording of the same artist and title: an update of another recording of the
// playing track is not an update of what plays.
TEST_F(MiniCurrentTrack, OnlyTheUpdateOfThePlayingRecordingRefreshesTheTransportAndTheCurrentTrack)
{
    addSecondRecordingOfTheFirstTrack();
    ASSERT_NE(openCore(), nullptr);
    buildPanel();
    oc::MiniTrackComponent current(*coreView);
    current.setBounds(0, 0, 320, 111);
    // Twenty seeded rows plus the appended recording make 21; waiting for the default 20 would
    // time out.
    activateTwenty(21);
    auto first = refAt(0);
    oc::ITrackRef::Ptr second;
    // Finds the extra recording by what defines it, a different media with the same track ID, so
    // the test does not depend on where the list places the row.
    for (int row = 1; row < 21; ++row)
        if (refAt(row)->getITrackMedia() != first->getITrackMedia() &&
            refAt(row)->getITrack()->getTrackID() == first->getITrack()->getTrackID())
            second = refAt(row);
    ASSERT_NE(second, nullptr) << "the playlist holds two recordings of one track";
    playRef(first);
    auto& transport = panel->getTransport().getComponent();
    ASSERT_TRUE(
        pumpUntil([&] { return current.getTitleLabel().getText() == first->getITrack()->getTitle(); }));
    // Lets updates still queued from the start of playback arrive before the counters are read,
    // otherwise they would be counted as effects of the calls below.
    pumpFor(50);
    // Guards the premise of the test: as both media lead to one track object, comparing tracks
    // could not tell them apart, and only a comparison of the recordings can pass.
    ASSERT_EQ(second->getITrackMedia()->getITrack(), first->getITrackMedia()->getITrack())
        << "both recordings name the same track object";

    const int transportUpdates = transport.getUpdateCount(), currentUpdates = current.getUpdateCount();
    transport.onLibraryTrackMediaUpdated(second->getITrackMedia());
    current.onLibraryTrackMediaUpdated(second->getITrackMedia());
    EXPECT_EQ(transport.getUpdateCount(), transportUpdates) << "another recording of the playing track";
    EXPECT_EQ(current.getUpdateCount(), currentUpdates) << "another recording of the playing track";

    transport.onLibraryTrackMediaUpdated(first->getITrackMedia());
    current.onLibraryTrackMediaUpdated(first->getITrackMedia());
    EXPECT_EQ(transport.getUpdateCount(), transportUpdates + 1) << "the playing recording";
    EXPECT_EQ(current.getUpdateCount(), currentUpdates + 1) << "the playing recording";

    // The expected count is still the one reached by the playing recording's update, so this call
    // must add nothing.
    current.onLibraryTrackUpdated(refAt(3)->getITrack());
    EXPECT_EQ(current.getUpdateCount(), currentUpdates + 1) << "another track";
    current.aboutToClose();
}

TEST_F(MiniCurrentTrack, ThePictureIsTheLogoThePlaceholderOrNothingBySettings)
{
    ASSERT_NE(openCore(), nullptr);
    buildPanel();
    oc::MiniTrackComponent current(*coreView);
    current.setBounds(0, 0, 320, 111);
    activateTwenty();
    playRef(refAt(2)); // the seeded tracks have no album picture
    ASSERT_TRUE(pumpUntil([&] { return current.getTitleLabel().getText().isNotEmpty(); }));
    // With art off, the placeholder option has no effect and the text starts at the left margin of
    // 8. With art on, a track without a cover shows either the logo (placeholders off) or a
    // placeholder picture in the normal image component (placeholders on). The text then starts at
    // 86: the picture's left edge 8, plus its width 70, plus a gap of 8.
    const struct
    {
        bool art, placeholders;
        bool imageShown, logoShown;
        int textX;
    } cases[] = {
        {false, false, false, false, 8},
        {false, true, false, false, 8},
        {true, false, false, true, 86},
        {true, true, true, false, 86},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("art ") + (c.art ? "on" : "off") + ", placeholders " +
                     (c.placeholders ? "on" : "off"));
        oc::Options::ShowAlbumArtInNowPlaying(c.art);
        oc::Options::ShowPlaceholdersForMissingAlbumCovers(c.placeholders);
        // Refreshed once both options are set, so each case is judged on its full combination.
        current.updateView();
        EXPECT_EQ(current.getAlbumArt().isVisible(), c.imageShown);
        EXPECT_EQ(current.getAlbumArtPlaceholder().isVisible(), c.logoShown);
        EXPECT_EQ(current.getTitleLabel().getX(), c.textX);
        // The picture keeps its bounds even in the cases that hide it; only the text moves.
        EXPECT_EQ(current.getAlbumArt().getBounds(), juce::Rectangle<int>(8, 20, 70, 70));
    }
    EXPECT_EQ(current.getTitleLabel().getText(), refAt(2)->getITrack()->getTitle());
    EXPECT_TRUE(current.getArtistLabel().getText().startsWith("Band "));
    current.aboutToClose();
}

// Needs no open library, just a core view. In a view 111 high the button ends at 96, 15 above the
// bottom edge. The message keeps 6 on each side (320 - 12 = 308), and its height of button Y - 12
// leaves 6 above it and 6 between it and the button.
TEST_F(MiniCurrentTrack, TheNoTrackViewCentresItsButtonAboveTheBottomEdge)
{
    buildCoreView();
    buildPanel();
    auto& view = panel->getNoTrackView();
    auto& button = view.getShowButton();
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 19, 320, 111));
    EXPECT_EQ(button.getX(), (320 - button.getWidth()) / 2);
    EXPECT_EQ(button.getBottom(), 111 - 15);
    EXPECT_EQ(view.getMessageLabel().getBounds(), juce::Rectangle<int>(6, 6, 308, button.getY() - 12));
    EXPECT_TRUE(view.getMessageLabel().getText().isNotEmpty());
}

// Pictures of the four situations in both palettes, kept under the build folder.
TEST_F(MiniCurrentTrack, ScreenshotsOfNoTrackRecordedLiveAndSearchingInBothPalettes)
{
    ASSERT_NE(openCore(), nullptr);
    oc::OVLookAndFeel dark;
    for (auto* palette : {static_cast<juce::LookAndFeel*>(&orvane_test::lightTheme()),
                          static_cast<juce::LookAndFeel*>(&dark)})
    {
        const juce::String name = palette == &dark ? "dark" : "light";
        SCOPED_TRACE(name);
        // Set before the panel is built, so that its components are created under the palette
        // being pictured.
        juce::LookAndFeel::setDefaultLookAndFeel(palette);
        buildPanel();
        {
            // This inner scope ends the on-screen helper, which works on the panel, before the
            // panel is reset below.
            orvane_test::OnScreen screen(*panel, 320, 480);
            pumpFor(300);
            orvane_test::writeScreenshot(*panel, "miniplayer-" + name + "-notrack");
            activateTwenty();
            playRef(refAt(1));
            ASSERT_TRUE(pumpUntil([&] { return panel->getTransport().getAlpha() > 0.99f; }));
            pumpFor(400);
            orvane_test::writeScreenshot(*panel, "miniplayer-" + name + "-recorded");
            screen.click(panel->getTransport().getComponent().searchButton);
            pumpFor(100);
            orvane_test::writeScreenshot(*panel, "miniplayer-" + name + "-searching");
            screen.key(juce::KeyPress(juce::KeyPress::escapeKey));
            ASSERT_TRUE(pumpUntil([&] { return !panel->getSearchPanel().isVisible(); }));
            oc::OVTrackSource::Ptr radio = new oc::OVTrackSource(1, "Radio Paradise", {}, {});
            panel->onLibraryTrackSourceActivated(nullptr, radio, nullptr, false, nullptr, true, false);
            // The panel's handler is called by hand here, so the transport component has to be
            // given the same announcement for both to take the live layout.
            panel->getTransport().getComponent().onLibraryTrackSourceActivated(nullptr, radio, nullptr, false,
                                                                               nullptr, true, false);
            panel->onStreamManagerStreamingStateChanged(radio, (oc::IStreamManager::State) 4);
            pumpFor(400);
            orvane_test::writeScreenshot(*panel, "miniplayer-" + name + "-live");
        }
        panel->aboutToClose();
        panel.reset();
        // Clears the active source and stops playback, so the next palette also begins with the
        // no-track picture.
        coreLibrary()->setActive(-1, 5, false, false, false);
        coreView->getCore().getTransport()->stop();
        pumpFor(300);
    }
    // The dark look and feel is a local of this test; the default must point elsewhere before it
    // is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}
