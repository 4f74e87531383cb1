/*
 * Builds the detail panel that fits a source and checks its layout, its row counts and, for a
 * personal radio, the table of stations. A panel stacks a header and a track list, with the
 * station table between them when the source is a personal radio. The row counts are awaited,
 * because the tables fill while messages are pumped. The second test follows one station table
 * through selection, a right click and the removal of a station.
 */
#include "SourcePanelsFixture.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/OVPersonalRadioPanel.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;
using orvane_test::screenshot;

namespace
{
class DetailPanelsTest : public orvane_test::SourcePanelsFixture
{
protected:
    // The run-time type of the source decides the panel class, and the opened track list goes
    // along with it. A source of another type, or none, gives null, so callers assert on the
    // result before using it.
    std::unique_ptr<oc::TrackSourceDetailPanel> panelFor(const juce::String& name)
    {
        auto opened = sourceNamed(name);
        if (auto* radio = dynamic_cast<oc::Radio*>(opened.source.get()))
            return std::make_unique<oc::InternetRadioPanel>(*coreView, library, radio, opened.list);
        if (auto* personalRadio = dynamic_cast<oc::OVPersonalRadio*>(opened.source.get()))
            return std::make_unique<oc::OVPersonalRadioPanel>(*coreView, library, personalRadio, opened.list);
        if (auto* playlist = dynamic_cast<oc::OVPlaylist*>(opened.source.get()))
            return std::make_unique<oc::PlaylistPanel>(*coreView, library, playlist, opened.list);
        return nullptr;
    }
};
} // namespace

TEST_F(DetailPanelsTest, EachPanelStacksItsHeaderItsStationsAndItsTracks)
{
    using R = juce::Rectangle<int>;
    // The parts fill the height exactly. For "Mine" at 560 the stations end at 60 + 110 = 170, a
    // gap of 15 follows, and the tracks run from 185 for 375 pixels. At 300 it is 60 + 52 = 112,
    // the same gap, then 127 + 173 = 300. The width is always 30 less than the window's.
    const struct
    {
        const char* source;
        int width, height;
        R header, stations, tracks;
        int rows;
    } cases[] = {
        {"Jazz FM", 800, 560, {10, 0, 770, 60}, {}, {7, 60, 770, 500}, 0},
        {"Road", 800, 560, {10, 0, 770, 60}, {}, {7, 60, 770, 500}, 2},
        {"Mine", 800, 560, {10, 0, 770, 60}, {7, 60, 770, 110}, {7, 185, 770, 375}, 0},
        {"Mine", 500, 300, {10, 0, 470, 60}, {7, 60, 470, 52}, {7, 127, 470, 173}, 0},
    };
    // Declared outside the loop, so it outlives each backdrop that borrows it.
    oc::OVLookAndFeel dark;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.source) + " " + juce::String(c.width) + "x" + juce::String(c.height));
        auto panel = panelFor(c.source);
        ASSERT_NE(panel, nullptr);
        orvane_test::Backdrop backdrop(*panel);
        orvane_test::OnScreen screen(backdrop, c.width, c.height);
        EXPECT_EQ(panel->getHeader().getBounds(), c.header);
        EXPECT_EQ(panel->getTrackList().getBounds(), c.tracks);
        auto* personal = dynamic_cast<oc::OVPersonalRadioPanel*>(panel.get());
        // An empty station rectangle in the table marks a source that must not get the personal
        // radio panel.
        EXPECT_EQ(personal != nullptr, !c.stations.isEmpty());
        if (personal != nullptr)
        {
            EXPECT_EQ(personal->getStationTable().getBounds(), c.stations);
            EXPECT_TRUE(pumpUntil([&] { return personal->getStationTable().getNumRows() == 3; }));
        }
        EXPECT_TRUE(pumpUntil([&] { return panel->getTrackList().getNumRows() == c.rows; }));
        EXPECT_EQ(panel->getHeader().getNameLabel().getText(), juce::String(c.source));
        // The picture's name contains the source but not the size, so the smaller "Mine" would
        // overwrite the larger one.
        if (c.width == 800)
        {
            const auto name = "detail-panel-" + juce::String(c.source).toLowerCase().replace(" ", "-");
            screenshot(backdrop, name + "-light");
            backdrop.setLookAndFeel(&dark);
            screenshot(backdrop, name + "-dark");
            backdrop.setLookAndFeel(nullptr);
        }
        panel->aboutToClose();
    }
}

TEST_F(DetailPanelsTest, ThePersonalRadiosStationTableOpensTheStationActionsAndFollowsItsStations)
{
    orvane_test::PopupRecorder popups;
    auto panel = panelFor("Mine");
    auto* personal = dynamic_cast<oc::OVPersonalRadioPanel*>(panel.get());
    ASSERT_NE(personal, nullptr);
    orvane_test::Backdrop backdrop(*panel);
    orvane_test::OnScreen screen(backdrop, 800, 560);
    auto& table = personal->getStationTable();
    ASSERT_TRUE(pumpUntil([&] { return table.getNumRows() == 3; }));
    // Reads the table's present view at each call, so the same lambda gives the new order after a
    // station has been removed.
    const auto station = [&](int row) { return table.getFeedView()->getEntry(row).getFeed()->getName(); };
    EXPECT_EQ(station(0) + "," + station(1) + "," + station(2), "Jazz FM,News FM,Rock FM")
        << "sorted by name";
    const auto cell = [&](int row)
    { return table.getCellComponent(oc::PersonalRadioFeedListBox::radiosColumn, row); };
    ASSERT_NE(cell(1), nullptr);

    // A left click only selects.
    screen.click(*cell(1));
    EXPECT_TRUE(table.isRowSelected(1));
    EXPECT_EQ(popups.count("feed actions"), 0);

    // Three selected: a right click on one of them opens the actions for the three.
    table.selectRangeOfRows(0, 2);
    screen.rightClick(*cell(2));
    ASSERT_EQ(popups.count("feed actions"), 1);
    juce::StringArray names;
    for (auto& s : popups.opened.back().stations)
        names.add(s->getName());
    EXPECT_EQ(names.joinIntoString(","), "Jazz FM,News FM,Rock FM");
    // The popup is anchored to the clicked cell, not to the table or the first selected row.
    EXPECT_EQ(popups.opened.back().anchor.getComponent(), cell(2));

    // A station removed from the personal radio leaves the table.
    auto news = table.getFeedView()->getEntry(1).getFeed();
    // The station is taken out of this personal radio, which is why the panel's source is passed
    // as the second argument.
    library->removeFeed(
        news, oc::OVPersonalRadio::Ptr(dynamic_cast<oc::OVPersonalRadio*>(panel->getTrackSource().get())));
    ASSERT_TRUE(pumpUntil([&] { return table.getNumRows() == 2; }));
    EXPECT_EQ(station(0) + "," + station(1), "Jazz FM,Rock FM");
    panel->aboutToClose();
}
