/*
 * Drives the station popups the way a user would and checks each result on several sides: the rows
 * and header shown, the events the library sends, and the rows stored in the database. The tests
 * launch a panel, wait for its box to settle, click rows found by name, and then wait for the
 * effect, since the library's work is awaited and never assumed done. They rely on the fixture's
 * seeding, where "Mine" has three stations, "Evening" has none, and News FM is not a favourite.
 */
#include "PopupFixture.h"

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CreatePersonalRadioPanel.h>
#include <oc_juceui/library/FeedActionPanel.h>
#include <oc_juceui/library/FeedSelectionPanel.h>
#include <oc_juceui/library/PersonalRadioSelectionPanel.h>

#include <oc_data/nodes/OVNode.h>

using orvane_test::pumpUntil;

namespace
{
class StationPopups : public orvane_test::PopupFixture
{
protected:
    // The caller owns the closing of this view: the tests call aboutToClose() on it before they
    // end.
    oc::FeedView::Ptr feedsOf(const oc::OVPersonalRadio::Ptr& personalRadio)
    {
        auto view = oc::ViewFactory::createFeedView(library.get(), *coreView);
        view->selectPersonalRadio(personalRadio);
        return view;
    }

    // Returns null when the view has no station of that name, for instance after it was removed.
    oc::Radio::Ptr station(const oc::FeedView& view, const juce::String& name)
    {
        for (int i = 0; i < view.getEntryCount(); ++i)
            if (view.getEntry(i).getFeed()->getName() == name)
                return view.getEntry(i).getFeed();
        return nullptr;
    }

    // Expected colours are read from the light theme itself, so changing the palette does not
    // break the checks.
    oc::OVLookAndFeelBase& theme() { return orvane_test::lightTheme(); }
};
} // namespace

TEST_F(StationPopups, RemoveTakesTheChosenStationsOutInTheirOrder)
{
    auto mine = personalRadio("Mine");
    ASSERT_NE(mine, nullptr);
    auto feeds = feedsOf(mine);
    ASSERT_EQ(feeds->getEntryCount(), 3);

    // A single station puts its own name in the header, in contrast to the general title expected
    // for several below.
    auto* single = oc::FeedActionPanel::launchAsync(*coreView, feeds, {station(*feeds, "News FM")}, host);
    ASSERT_NE(single, nullptr);
    waitForBox();
    EXPECT_EQ(single->getHeader().getTitle().getButtonText(), "News FM");
    shownBox()->exitModalState(0);
    // The first box must be gone before the next one opens, because shownBox() and waitForBox()
    // look for any call-out box and could pick up the old one.
    ASSERT_TRUE(boxCloses());

    // This order differs from the seeded one (Jazz, Rock, News) and from the alphabetical one
    // (Jazz, News, Rock), so the events below can match it only if the removal follows the
    // selection.
    const std::vector<oc::Radio::Ptr> chosen{station(*feeds, "Rock FM"), station(*feeds, "Jazz FM"),
                                             station(*feeds, "News FM")};
    auto* panel = oc::FeedActionPanel::launchAsync(*coreView, feeds, chosen, host, {100, 100, 80, 20});
    ASSERT_NE(panel, nullptr);
    waitForBox();
    EXPECT_EQ(panel->getHeader().getTitle().getButtonText(), "Multiple Feeds");
    EXPECT_EQ(rowNames(*panel->getShownTree()).joinIntoString(","), "Remove");
    auto* remove = rowNamed(*panel->getShownTree(), "Remove");
    ASSERT_NE(remove, nullptr);
    screen->moveTo(*remove);
    screenshotBothPalettes("feed-actions");
    screen->click(*remove);
    EXPECT_TRUE(boxCloses());
    // Waits for all three removals before collecting names; reading after the first event could
    // give a shorter list.
    ASSERT_TRUE(events->waitFor("onLibraryRemoveFeed", 3).has_value());
    juce::StringArray order;
    for (const auto& e : events->getEvents())
        if (e.name == "onLibraryRemoveFeed")
            order.add(e.radio->getName());
    EXPECT_EQ(order.joinIntoString(","), "Rock FM,Jazz FM,News FM");
    // The database is polled separately, as the events alone do not show that the rows are gone.
    EXPECT_TRUE(pumpUntil([&] { return storedFeeds("Mine").isEmpty(); }));
    feeds->aboutToClose();
}

TEST_F(StationPopups, TheStationChooserTogglesAStationAndItsRowFollows)
{
    // "Evening" has no stations yet, so the first click on one must add it and the second must
    // take it out.
    auto evening = personalRadio("Evening");
    ASSERT_NE(evening, nullptr);
    auto* panel = oc::FeedSelectionPanel::launchAsync(*coreView, evening, host, {20, 20, 40, 20});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWidth(), 320);
    EXPECT_EQ(panel->getHeight(), 400);
    waitForBox();
    auto& header = panel->getHeader();
    EXPECT_EQ(header.getTitle().getButtonText(), "Radios");
    EXPECT_FALSE(header.getBackButton().isVisible());
    screenshotBothPalettes("station-chooser");

    auto* favourites = rowNamed(*panel->getShownTree(), "Favorites");
    ASSERT_NE(favourites, nullptr);
    screen->click(*favourites);
    ASSERT_TRUE(pumpUntil([&] { return panel->getStack().getStackFocusIndex() == 1; }));
    // The focus index changes when the new page is pushed, but its rows can be looked up reliably
    // only once the slide has ended and they have been created.
    waitForBox();
    EXPECT_EQ(panel->getStack().getStackSize(), 2);
    EXPECT_TRUE(header.getBackButton().isVisible());
    EXPECT_EQ(header.getTitle().getButtonText(), "Favorites");
    busy->expectBalanced("after opening the favourites");
    auto* level = panel->getShownTree();
    EXPECT_EQ(rowNames(*level).joinIntoString(","), "Jazz FM,Rock FM");

    // Preparing the shown level again (a lookup's next page, say) keeps one level.
    level->getListView()->selectNode(level->getListView()->getIOVNode());
    busy->expectBalanced("after preparing the level again");
    // A fixed time is pumped because the expected outcome is that nothing happens: an unwanted
    // extra level gets its chance to appear before the size is checked.
    orvane_test::pumpFor(200);
    EXPECT_EQ(panel->getStack().getStackSize(), 2);

    // Looks the row up anew on every call, because the tree may rebuild its rows after a change. A
    // row missing for a moment gives a default colour, so polling can continue.
    const auto nameColour = [&]
    {
        auto* row = rowNamed(*panel->getShownTree(), "Jazz FM");
        return row != nullptr ? row->getNameLabel().findColour(juce::Label::textColourId) : juce::Colour();
    };
    EXPECT_EQ(nameColour(), theme().getDialogPrimaryTextColour());
    const struct
    {
        const char* event;
        const char* stored;
        bool isStation;
    } toggles[] = {{"onLibraryAddFeed", "Jazz FM", true}, {"onLibraryRemoveFeed", "", false}};
    // The entries depend on each other. The first click adds Jazz FM and turns its name to the
    // secondary colour; the same click again removes it, which restores the primary colour and
    // leaves nothing stored.
    for (const auto& t : toggles)
    {
        SCOPED_TRACE(t.event);
        // Forgets earlier events, so the wait below can be met only by this click.
        events->clear();
        screen->click(*rowNamed(*panel->getShownTree(), "Jazz FM"));
        ASSERT_TRUE(events->waitFor(t.event).has_value());
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                return nameColour() == (t.isStation ? theme().getDialogSecondaryTextColour()
                                                    : theme().getDialogPrimaryTextColour());
            }));
        EXPECT_TRUE(pumpUntil([&] { return storedFeeds("Evening") == t.stored; }));
        EXPECT_NE(shownBox(), nullptr) << "the chooser stays open for more stations";
        if (t.isStation)
            screenshotBothPalettes("station-chooser-favourites");
    }

    screen->click(header.getBackButton());
    // The page count and the animation are checked together, so the title is read only once the
    // return to the first page is complete.
    ASSERT_TRUE(pumpUntil(
        [&] { return panel->getStack().getStackSize() == 1 && !orvane_test::isAnythingAnimating(); }));
    EXPECT_EQ(header.getTitle().getButtonText(), "Radios");
}

TEST_F(StationPopups, ThePersonalRadioChooserAddsOnceAndCloses)
{
    // Prepared once and shared by both cases below; the last part of the test passes null instead.
    auto selection =
        prepare(oc::OVNode::New(oc::OVNodeData::New(20, "Add to Personal Radio", "", "", "")).get());
    ASSERT_NE(selection, nullptr);
    auto mine = personalRadio("Mine");
    auto feeds = feedsOf(mine);
    // The station is taken from the feeds of "Mine", which guarantees that the first case tries to
    // add one that is already there.
    auto news = station(*feeds, "News FM");
    ASSERT_NE(news, nullptr);

    const struct
    {
        const char* target;
        const char* stored;
    } cases[] = {
        {"Mine", "Jazz FM,News FM,Rock FM"}, // already there: nothing is added
        {"Evening", "News FM"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        auto* panel =
            oc::PersonalRadioSelectionPanel::launchAsync(*coreView, news, selection, host, {10, 10, 50, 20});
        ASSERT_NE(panel, nullptr);
        waitForBox();
        EXPECT_EQ(panel->getHeader().getTitle().getButtonText(), "Add to Personal Radio");
        EXPECT_FALSE(panel->getHeader().getDoneButton().isVisible());
        auto names = rowNames(*panel->getShownTree());
        EXPECT_EQ(names[0], "New Personal Radio...");
        if (juce::String(c.target) == "Mine")
            screenshotBothPalettes("personal-radio-chooser");
        screen->click(*rowNamed(*panel->getShownTree(), c.target));
        EXPECT_TRUE(boxCloses());
        // For "Mine" the expected value is already stored before the click, so polling would pass
        // at once. Waiting for the library to work through its requests gives a mistaken second
        // entry time to show up.
        libraryCaughtUp();
        EXPECT_EQ(storedFeeds(c.target), c.stored);
    }
    // Checked again after the second case, to show that adding to "Evening" left "Mine" as it was.
    EXPECT_EQ(storedFeeds("Mine"), "Jazz FM,News FM,Rock FM");

    // Without a prepared node the chooser has the library prepare it.
    auto* panel =
        oc::PersonalRadioSelectionPanel::launchAsync(*coreView, news, nullptr, host, {10, 10, 50, 20});
    ASSERT_NE(panel, nullptr);
    // The panel is launched before its node is ready, so its tree stays null until the library has
    // answered.
    ASSERT_TRUE(pumpUntil([&] { return panel->getShownTree() != nullptr; }));
    waitForBox();
    // The personal radios come sorted by name, although "Mine" was seeded before "Evening", and
    // the entry for a new one stays on top.
    EXPECT_EQ(rowNames(*panel->getShownTree()).joinIntoString(","), "New Personal Radio...,Evening,Mine");
    screen->click(*rowNamed(*panel->getShownTree(), "New Personal Radio..."));
    // Unlike choosing an existing personal radio, this row opens a second page and keeps the box
    // open. The fixture's TearDown dismisses it.
    ASSERT_TRUE(pumpUntil([&] { return panel->getStack().getStackFocusIndex() == 1; }));
    EXPECT_NE(dynamic_cast<oc::CreatePersonalRadioPanel*>(panel->getStack().getStackFocusContent()), nullptr);
    EXPECT_TRUE(panel->getHeader().getBackButton().isVisible());
    screenshotBothPalettes("personal-radio-chooser-new");
    feeds->aboutToClose();
}
