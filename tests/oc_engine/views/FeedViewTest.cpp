/*
 * Checks that a feed view lists the feeds of one personal radio by name, follows changes in the
 * library, and falls silent once closed. Library calls are answered by fixture events, which the
 * tests wait for before using the new objects. The view's own notifications pass through a GUI
 * queue that the test has to drain before it reads what the listener heard.
 */
#include "common/Eventually.h"
#include "common/engine/LibraryFixture.h"
#include "ManualGuiQueue.h"

#include <oc_engine/views/FeedView.h>

using orvane_test::eventually;
using orvane_test::LibraryFixture;

namespace
{
class Heard : public oc::FeedView::Listener
{
public:
    void onFeedViewRefresh() override { events.add("refresh"); }
    void onFeedViewAddFeed(oc::Radio::Ptr radio) override { events.add("add " + radio->getName()); }
    void onFeedViewRemoveFeed(oc::Radio::Ptr radio) override { events.add("remove " + radio->getName()); }
    juce::StringArray events;
};
} // namespace

class FeedViewTest : public LibraryFixture
{
protected:
    // Joins the feed names in row order and also checks that every entry knows its own row number.
    juce::String names()
    {
        juce::StringArray result;
        for (int i = 0; i < view->getEntryCount(); ++i)
        {
            EXPECT_EQ(view->getEntry(i).getIndex(), i);
            result.add(view->getEntry(i).getFeed()->getName());
        }
        return result.joinIntoString(",");
    }

    orvane_test::ManualGuiQueue gui;
    Heard heard;
    // Declared last so that it is destroyed first, while the queue and the listener it was given
    // still exist.
    oc::FeedView::Ptr view;
};

TEST_F(FeedViewTest, FeedsAreListedByNameAndFollowTheLibrary)
{
    openLibrary();
    view = oc::FeedView::New(gui, library.get());
    view->setListener(&heard);

    std::vector<oc::Radio::Ptr> radios;
    for (auto name : {"rock", "Jazz", "Blues"})
    {
        library->addStation(name);
        radios.push_back(dynamic_cast<oc::Radio*>(expectEvent("onLibraryDataAdded", (int) radios.size() + 1).data.get()));
    }
    library->addPersonalRadioInSelection("Mix", radios[0]);
    auto mix = expectEvent("onLibraryAddFeed").personalRadio;
    library->addFeed(radios[1], mix);
    settle();
    gui.synchronize();

    view->selectPersonalRadio(mix);
    EXPECT_EQ(names(), "Jazz,rock");

    // Another personal radio's change is ignored; the shown one's changes rebuild the rows.
    library->addPersonalRadio("Other", false);
    // The fifth addition: three stations, then "Mix", then "Other".
    auto other = dynamic_cast<oc::OVPersonalRadio*>(expectEvent("onLibraryDataAdded", 5).data.get());
    library->addFeed(radios[2], other);
    library->addFeed(radios[2], mix);
    library->removeFeed(radios[0], mix);
    settle();
    ASSERT_TRUE(eventually([&] {
        gui.synchronize();
        return heard.events.contains("remove rock");
    }));
    // Blues went into both personal radios but is heard once, because only "Mix" is shown. "remove
    // rock" belongs to the last change made, so waiting for it covers the earlier ones.
    EXPECT_EQ(heard.events.joinIntoString(","), "refresh,refresh,add Blues,remove rock");
    EXPECT_EQ(names(), "Blues,Jazz");

    view->selectPersonalRadio(nullptr);
    EXPECT_EQ(view->getEntryCount(), 0);
    view->aboutToClose();
}

TEST_F(FeedViewTest, NothingQueuedReachesTheListenerAfterClose)
{
    openLibrary();
    library->addStation("Jazz");
    oc::Radio::Ptr jazz = dynamic_cast<oc::Radio*>(expectEvent("onLibraryDataAdded").data.get());
    library->addPersonalRadioInSelection("Mix", jazz);
    auto mix = expectEvent("onLibraryAddFeed").personalRadio;
    library->addStation("Blues");
    oc::Radio::Ptr blues = dynamic_cast<oc::Radio*>(expectEvent("onLibraryDataAdded", 3).data.get());
    view = oc::FeedView::New(gui, library.get());
    view->setListener(&heard);
    view->selectPersonalRadio(mix);
    // Empties the queue first, so that anything found on it later comes from adding Blues.
    gui.synchronize();

    library->addFeed(blues, mix);
    settle();
    ASSERT_TRUE(eventually([&] { return !gui.isEmpty(); })) << "the feed event waits on the GUI queue";
    // Closing drains the queue itself. The waiting call does run, but it must no longer reach the
    // listener.
    view->aboutToClose();
    EXPECT_TRUE(gui.isEmpty()) << "closing ran what was queued";
    gui.synchronize();
    EXPECT_FALSE(heard.events.contains("add Blues"));
}
