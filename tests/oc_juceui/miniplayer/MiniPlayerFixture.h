#pragma once

#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/miniplayer/MiniPlayerPanel.h>

#include <memory>

namespace orvane_test
{
/** A real core on the Virtual device with a library in a temp folder holding the playlist "Twenty" of
    20 tracks whose recordings are real MP3 files; the mini player is built on it at 320 x 480 with no
    tray icon. */
class MiniPlayerFixture : public CoreViewFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Seeds the playlist; returns its id. */
    juce::int64 seedTwenty();
    /** Builds the panel (with the core view as it is) at 320 x 480. */
    void buildPanel();
    /** Makes the playlist active and waits until the panel's list shows its rows. */
    void activateTwenty(int rows = 20);
    /** Appends to the playlist a second recording of its first track (a 21st row); call before the core
        opens the library. */
    void addSecondRecordingOfTheFirstTrack();
    /** The reference shown in a row of the panel's track view. */
    oc::ITrackRef::Ptr refAt(int row);
    /** Plays the reference through the core's transport, waits until the mixer plays it, then pauses. */
    void playRef(oc::ITrackRef::Ptr ref);

    juce::int64 twentyID = 0;
    std::unique_ptr<oc::MiniPlayerPanel> panel;
};
} // namespace orvane_test
