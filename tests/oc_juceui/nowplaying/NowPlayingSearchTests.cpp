/*
 * Drives the search strip and the header of the now-playing column with real clicks and keys, and
 * checks what the list beneath them shows. The first test is one long sequence: it binds the strip
 * to the fixture's track view, then types, escapes, toggles and cancels, and each step starts from
 * the state the last one left. Filter and sort results are awaited by pumping messages until the
 * expected titles or row count appear. The second test checks the rule for showing the header
 * after a search, then builds the header under each palette and follows a click to its command.
 */
#include "NowPlayingLibrary.h"

#include "../support/LightTheme.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistHeader.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistSearchPanel.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/personal/OVPlaylist.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
// Counts how often the strip reports the end of a search. The first test expects 1 once the view
// is bound, 2 after Escape and 3 after Cancel.
class HideCounter : public oc::NowPlayingPlaylistSearchPanel::Listener
{
public:
    void onHide() override { ++hides; }
    int hides = 0;
};

/** The now-playing column's background behind a strip, in one palette. */
struct Column : public juce::Component
{
    explicit Column(oc::OVLookAndFeelBase& palette) : background(palette.getNowPlayingBackgroundColour())
    {
        setSize(360, 75);
    }
    void paint(juce::Graphics& g) override { g.fillAll(background); }
    juce::Colour background;
};

class NowPlayingSearch : public orvane_test::NowPlayingLibrary
{
protected:
    // Reads the titles row by row through the track view, up to the list's own row count, so the
    // result carries the order as well as the filter. The checks join it with commas, as in
    // "Alpha,delta".
    juce::StringArray shownTitles()
    {
        juce::StringArray titles;
        for (int i = 0; i < playlist->getNumRows(); ++i)
            titles.add(trackView->getEntry(i)->getITrackRef()->getITrack()->getTitle());
        return titles;
    }
};
} // namespace

TEST_F(NowPlayingSearch, TypingNarrowsEscapeRestoresWithOneRefreshAndTheTogglesFilterAndSort)
{
    orvane_test::DragHost host;
    oc::NowPlayingPlaylistSearchPanel search(*coreView, true);
    HideCounter owner;
    // The repeated registration and the null must leave one entry: a second entry would make the
    // first report count 2. The owner is added before selectTrackView because that call already
    // reports a hide.
    search.addListener(&owner);
    search.addListener(&owner);
    search.addListener(nullptr);
    host.addAndMakeVisible(search);
    host.addAndMakeVisible(*playlist);
    search.setBounds(0, 0, 360, 75);
    playlist->setBounds(0, 75, 360, 425);
    orvane_test::OnScreen screen(host, 360, 500);
    search.selectTrackView(trackView);
    EXPECT_EQ(owner.hides, 1) << "a new view ends the search; one listener entry";

    screen.click(search.getSearchField());
    // Neither "Alpha" nor "delta" contains "an", so both rows can match only through their artist.
    screen.type("aN");
    EXPECT_TRUE(pumpUntil([&] { return shownTitles().joinIntoString(",") == "Alpha,delta"; }))
        << "title or artist holds the text, whatever the case: " << shownTitles().joinIntoString(",");

    // Taken once the typed filter has settled, so the difference below belongs to Escape alone.
    const int refreshes = playlist->getRefreshCount();
    screen.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(pumpUntil([&] { return playlist->getNumRows() == 4; }));
    // Four rows are there after the first refresh already; the extra time lets a second one show
    // up in the count.
    pumpFor(300);
    EXPECT_EQ(playlist->getRefreshCount(), refreshes + 1) << "Escape filters the list once";
    EXPECT_EQ(owner.hides, 2);
    EXPECT_TRUE(search.getSearchField().isEmpty());
    EXPECT_TRUE(search.getSearchAllButton().getToggleState());
    EXPECT_TRUE(search.getSortByListButton().getToggleState());

    auto bravo = refsByTitle(*trackView)["Bravo"];
    library->setPin({bravo}, true);
    settleLibrary();
    // Each toggle acts on what the previous one left: the pinned filter cuts the list to one row
    // before "all" widens it to four. Sorting by title gives the same sequence as the list's own
    // order, so only the artist sort expects isInListOrder to be false.
    const struct
    {
        juce::Button* toggle;
        const char* shown;
        bool inListOrder;
    } steps[] = {
        {&search.getSearchPinnedButton(), "Bravo", true},
        {&search.getSearchAllButton(), "Alpha,Bravo,Charlie,delta", true},
        {&search.getSortByArtistButton(), "Alpha,delta,Bravo,Charlie", false},
        {&search.getSortByTitleButton(), "Alpha,Bravo,Charlie,delta", true},
        {&search.getSortByListButton(), "Alpha,Bravo,Charlie,delta", true},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.toggle->getName());
        screen.click(*s.toggle);
        EXPECT_TRUE(s.toggle->getToggleState());
        EXPECT_TRUE(pumpUntil([&] { return shownTitles().joinIntoString(",") == s.shown; }))
            << shownTitles().joinIntoString(",");
        EXPECT_EQ(playlist->isInListOrder(), s.inListOrder);
    }

    // Narrows the list to one row first, so that Cancel has three entries to bring back.
    screen.click(search.getSearchPinnedButton());
    EXPECT_TRUE(pumpUntil([&] { return playlist->getNumRows() == 1; }));
    screen.click(search.getCancelButton());
    EXPECT_TRUE(pumpUntil([&] { return playlist->getNumRows() == 4; })) << "Cancel restores every entry";
    EXPECT_EQ(owner.hides, 3);

    screen.click(search.getSortByTitleButton());
    orvane_test::writeScreenshot(host, "nowplaying-search-light");
    {
        // Panels take their colours when built, under the palette the application installed.
        oc::OVLookAndFeel dark;
        juce::LookAndFeel::setDefaultLookAndFeel(&dark);
        Column column(dark);
        oc::NowPlayingPlaylistSearchPanel panel(*coreView, true);
        column.addAndMakeVisible(panel);
        panel.setBounds(column.getLocalBounds());
        panel.getSearchField().setText("ann", false);
        orvane_test::writeScreenshot(column, "nowplaying-search-dark");
        // The default goes back to light while the dark palette still exists, so nothing built
        // later picks it up.
        juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
    }
    // The counter is destroyed before the strip, being declared after it, so it has to leave the
    // listener list first.
    search.removeListener(&owner);
}

// The header comes back after a search only where there is a list to head: a recorded source is active.
TEST_F(NowPlayingSearch, TheHeaderScrollsThroughItsCommandAndReturnsOnlyForARecordedSource)
{
    // The two playlist rows differ only in the live flag, which alone turns the expected answer
    // from true to false.
    const struct
    {
        const char* what;
        oc::OVTrackSource::Ptr source;
        bool live;
        bool shown;
    } cases[] = {
        {"no source", nullptr, false, false},
        {"recorded source", oc::OVTrackSource::Ptr(oc::OVPlaylist::New().get()), false, true},
        {"live source", oc::OVTrackSource::Ptr(oc::OVPlaylist::New().get()), true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oc::NowPlayingPlaylistHeader::isShownAfterSearch(c.source, c.live), c.shown) << c.what;

    orvane_test::StubCommandTarget target(commands, {oc::NowPlayingPlaylistHeader::showCurrentTrackCommand});
    oc::OVLookAndFeel dark;
    for (auto* palette : {static_cast<juce::LookAndFeel*>(&orvane_test::lightTheme()),
                          static_cast<juce::LookAndFeel*>(&dark)})
    {
        auto& theme = dynamic_cast<oc::OVLookAndFeelBase&>(*palette);
        juce::LookAndFeel::setDefaultLookAndFeel(palette);
        Column column(theme);
        oc::NowPlayingPlaylistHeader header(*coreView);
        // The palette is the default only while the column and header are built; the light one
        // returns before anything is shown.
        juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
        column.addAndMakeVisible(header);
        header.setBounds(0, 0, 360, 30);
        orvane_test::OnScreen screen(column, 360, 30);
        const auto caption = oc::Resources::Translate("Tracks");
        EXPECT_EQ(header.getLabel().getText(),
                  theme.getCapitalizeTableHeaders() ? oc::StringUtils::toUpperCase(caption) : caption);
        // The button is centred in the 30 pixel strip, (30 - 18) / 2 = 6, and ends 20 pixels
        // before the right edge: 360 - 322 - 18.
        EXPECT_EQ(header.getSyncButton().getBounds(), juce::Rectangle<int>(322, 6, 18, 18));
        // One target serves both palettes, so the second pass starts with the first pass's click
        // already counted; the check is therefore relative.
        const int before = target.timesInvoked(oc::NowPlayingPlaylistHeader::showCurrentTrackCommand);
        screen.click(header.getSyncButton());
        EXPECT_TRUE(pumpUntil(
            [&] {
                return target.timesInvoked(oc::NowPlayingPlaylistHeader::showCurrentTrackCommand) ==
                       before + 1;
            }))
            << "the sync button asks for the playing track";
        orvane_test::writeScreenshot(column,
                                     palette == &dark ? "nowplaying-header-dark" : "nowplaying-header-light");
    }
}
