/*
 * Drives the two directory browsers with simulated clicks and keys, then compares three records of
 * the outcome: the requests logged by a local test server, the rows on screen and the library's
 * listener calls. The fixture writes the server's data, starts the server, fills the database and
 * only then opens the core, so each test begins with a browser panel over a ready library. Answers
 * arrive while messages are pumped, so the tests wait for a condition before they check it. Most
 * scenarios end by checking that every busy signal started was also finished.
 */
#include "../support/LightTheme.h"

#include <common/FixtureServer.h>
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/CurrentSource.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsPanel.h>
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/nodes/OVNode.h>

#include <map>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
// The numbers are chosen to fit together: 300 stations in pages of 50 make exactly 6 full pages,
// so the last Next click lands on the end without a short page. Changing one of them changes the
// page steps and the literal "51" and "101" expected further down.
constexpr int stationCount = 300, listCount = 60, pageLength = 50;
// The index is the genre id less one, both in the server's data and in the Genre table that SetUp
// fills. Reordering the names changes which stations the "Rock" option is expected to find.
const char* const genreNames[] = {"Pop", "Rock", "Jazz"};

/** Station i of the stand-in's directory: genre id 1 + i % 3, bitrate 64, 128 or 192 by i / 3 % 3. */
int genreOf(int i)
{
    // Station 1 gets genre 2 (Rock), station 2 genre 3 (Jazz) and station 3 genre 1 (Pop), so
    // station 1 is not in the first genre.
    return 1 + i % 3;
}
int bitrateOf(int i)
{
    // The integer division holds the bitrate for three stations in a row: 1 and 2 get 64, 3 to 5
    // get 128, 6 to 8 get 192, and 9 starts again at 64. As the genre changes with each station,
    // nine consecutive stations cover all nine pairs of genre and bitrate.
    return (int[]){64, 128, 192}[(i / 3) % 3];
}

/** The names the stand-in answers for a filter, in its order. */
juce::StringArray directoryAnswer(const juce::String& text, int minimumBitrate, int genre)
{
    // Computes the expected rows independently of the server. An empty text and genre 0 switch
    // their filters off, and the bitrate is a lower bound, so 128 also admits the 192 stations. No
    // sort order is taken, so every sort is expected to give the same ascending rows. For example,
    // 128 with genre 2 leaves the stations with i % 9 equal to 4 or 7, which is 66 names and still
    // more than one page.
    juce::StringArray names;
    for (int i = 1; i <= stationCount; ++i)
    {
        const auto name = "Station " + juce::String(i);
        if ((text.isEmpty() || name.containsIgnoreCase(text)) && bitrateOf(i) >= minimumBitrate &&
            (genre == 0 || genreOf(i) == genre))
            names.add(name);
    }
    return names;
}

// Gives what the rows should show after count entries have been gathered. Taking the smaller of
// count and size matters for narrow searches: "Station 7" with 128 and Rock matches just 7, 70, 76
// and 79, so asking for 50 returns four names.
juce::StringArray firstOf(const juce::StringArray& names, int count)
{
    juce::StringArray result;
    for (int i = 0; i < juce::jmin(count, names.size()); ++i)
        result.add(names[i]);
    return result;
}

// Records the library's calls as plain names and flags, so a test can compare them later without
// holding on to a source. Entries accumulate for the whole test, which is why the tests note the
// size first and wait for it to grow.
class HeardSources : public oc::ILibrary::Listener
{
public:
    // One start or stop of playback. The two flags are stored just as the library passes them, and
    // they tell the three entries of the Play menu apart.
    struct Activation
    {
        juce::String name; // empty: stopped
        bool live, split;
    };
    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source, oc::TrackList::Ptr,
                                       bool, oc::IAudioSource::Ptr, bool live, bool split) override
    {
        // A null source is the library's report of a stop and becomes an empty name, which the
        // Stop check looks for.
        activations.push_back({source != nullptr ? source->getName() : juce::String(), live, split});
    }
    void onLibraryTrackSourcePrepared(void*, oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source,
                                      oc::TrackList::Ptr) override
    {
        if (source != nullptr)
            opened.add(source->getName());
    }
    // The delete test relies on this call alone to tell whether Yes or No took effect.
    void onLibraryRemoveTrackSource(oc::OVTrackSource::Ptr source) override
    {
        if (source != nullptr)
            removed.add(source->getName());
    }
    std::vector<Activation> activations;
    juce::StringArray removed, opened;
};

// Finds a shown component of the given type anywhere below parent, not parent itself, and returns
// null if there is none. The type is checked before the predicate runs, so a predicate can use the
// typed reference freely. Without a predicate the type alone decides.
template <class Type>
Type* findIn(juce::Component& parent, const std::function<bool(Type&)>& matches = {})
{
    return dynamic_cast<Type*>(orvane_test::findShown(
        [&](juce::Component& c)
        {
            auto* typed = dynamic_cast<Type*>(&c);
            return typed != nullptr && parent.isParentOf(typed) && (!matches || matches(*typed));
        }));
}

// Walks the top-level desktop windows and counts the alerts among them. Finding one alert cannot
// show that there is no second one, so the test of repeated failures needs this count.
int countShownAlerts()
{
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i); c != nullptr && c->isShowing())
            if (dynamic_cast<juce::AlertWindow*>(c) != nullptr)
                ++count;
    return count;
}

// Looks only at the direct children of the box and compares the visible caption, so the text must
// match exactly. Returns null if no button has it.
juce::Button* buttonOf(juce::AlertWindow& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

/** The station directory and station lists on the web API stand-in, browsed through the program's core. */
class DirectoryBrowsing : public orvane_test::CoreViewFixture
{
protected:
    // The order matters: the data file must exist before the server starts, the server's address
    // must be set before the core opens, and the database must be filled before openCore reads it.
    // A fatal assertion here ends SetUp and skips the test body, but TearDown still runs.
    void SetUp() override
    {
        CoreViewFixture::SetUp();
        orvane_test::lightTheme();
        oc::OCHttp::Init();

        // Station ids run from 1001 to 1300 and list ids from 5001 to 5060, so an id belongs to
        // only one of the two kinds.
        juce::Array<juce::var> stations, lists;
        for (int i = 1; i <= stationCount; ++i)
        {
            // The raw new is not a leak: DynamicObject is reference counted, and the juce::var
            // made from it below takes over the ownership.
            auto* station = new juce::DynamicObject();
            station->setProperty("t", 1);
            station->setProperty("id", 1000 + i);
            station->setProperty("tx", "Station " + juce::String(i));
            // The genre goes out twice, as a name here and as a number in the next property. Both
            // come from genreOf, so they cannot disagree.
            station->setProperty("st", genreNames[genreOf(i) - 1]);
            station->setProperty("_ge", genreOf(i));
            station->setProperty("br", bitrateOf(i));
            station->setProperty("ac", true);
            stations.add(juce::var(station));
        }
        for (int i = 1; i <= listCount; ++i)
        {
            auto* list = new juce::DynamicObject();
            list->setProperty("t", 4);
            list->setProperty("id", 5000 + i);
            list->setProperty("tx", "List " + juce::String(i));
            list->setProperty("ac", true);
            lists.add(juce::var(list));
        }
        auto* data = new juce::DynamicObject();
        data->setProperty("stations", stations);
        data->setProperty("stationlists", lists);
        // The server gets its data by path on the command line, so the file has to be complete
        // before the process is started.
        auto file = temp.getChild("directory.json");
        file.replaceWithText(juce::JSON::toString(juce::var(data)));
        server = std::make_unique<orvane_test::FixtureServer>(
            "webapi/webapi_server.py", juce::StringArray{"--data", file.getFullPathName()}, 300.0);
        ASSERT_TRUE(server->isRunning());
        oc::Options::HomePageUrl(server->url(""));
        // This length comes back as the "mr" field of the first query, and it is the step by which
        // "si" grows from page to page.
        oc::Options::RadioListsLength(pageLength);

        // The ids inserted are g + 1, the same 1 to 3 that genreOf returns, so clicking "Rock"
        // must send "ge" 2. The German names differ from the English ones, so a row found by its
        // exact caption also shows which column was read.
        auto& s = seed();
        for (int g = 0; g < 3; ++g)
            s.db->ExecNonQuery(
                "INSERT INTO Genre (GenreID, ParentGenreID, Name_en, Name_de, Important) VALUES (" +
                juce::String(g + 1) + ", 0, '" + genreNames[g] + "', '" + genreNames[g] + "-de', 1)");
        s.addPersonalRadio("Evening Mix");
        s.addPersonalRadio("Morning Mix");
        // There is no WHERE clause, so both personal radios added above are marked.
        s.db->ExecNonQuery("UPDATE PersonalRadio SET UserStarted=1");
        library = openCore();
        ASSERT_NE(library, nullptr);
        // The recorder counts started and finished navigation work. It is created before any
        // panel, so a panel's opening query is counted too.
        busy = std::make_unique<orvane_test::NavigationRecorder>(*coreView->getCore().getNavigation(),
                                                                 *coreView);
        library->addListener(&heard, *coreView);
    }

    void TearDown() override
    {
        // The library is null if SetUp stopped before opening the core, for example because the
        // server did not run.
        if (library != nullptr)
            library->removeListener(&heard);
        // The steps below take things down in the reverse order of their making: the recorder
        // first, then the library reference, then the core in the base class. The server goes
        // last, so it is still there while the core shuts down.
        coreView->flush();
        busy.reset();
        library = nullptr;
        CoreViewFixture::TearDown();
        server.reset();
    }

    /** The option tree of a main-menu entry, as the library prepares it for the main panel. */
    oc::OVListView::Ptr optionViewFor(int kind, const juce::String& name)
    {
        // Works in two stages. A first view over a bare entry selects that entry, which makes the
        // library prepare its tree and report the prepared node. The view that is returned is a
        // second one, built on that node, and the first is closed.
        auto entry = oc::OVNode::New(oc::OVNodeData::New(kind, name, {}, {}, {}));
        auto view = oc::ViewFactory::createListView(library.get(), *coreView, entry.get(), false);
        // A listener local to this method, holding the prepared node until the wait below sees it.
        // It lives on the stack, so it must be removed from the view before the method returns.
        struct Prepared : oc::OVListView::Listener
        {
            void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { prepared = p; }
            oc::IOVNode::Ptr prepared;
        } heardPrepared;
        view->addListener(&heardPrepared);
        view->selectNode(entry.get());
        EXPECT_TRUE(pumpUntil([&] { return heardPrepared.prepared != nullptr; }));
        view->removeListener(&heardPrepared);
        view->aboutToClose();
        return oc::ViewFactory::createListView(library.get(), *coreView, heardPrepared.prepared, false);
    }

    /** The requests the stand-in logged on that path. */
    juce::Array<juce::var> requestsTo(const juce::String& path) const
    {
        // Keeps the order of the server's log, so getLast() on the result is the newest request.
        // Paths must match exactly.
        juce::Array<juce::var> found;
        for (const auto& request : server->requests())
            if (request["path"].toString() == path)
                found.add(request);
        return found;
    }

    // Sends a JSON command that changes how the server answers from then on. The call returns
    // after the server has replied, so the next click already meets the new behaviour. The
    // assertion leaves this method only, not the test that called it.
    void control(const juce::String& command)
    {
        oc::OCHttpRequest request;
        request.SetUrl(server->url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(command);
        request.Perform();
        ASSERT_TRUE(request.Success());
    }

    /** The names of the result rows, without the pager. */
    static juce::StringArray resultNames(oc::DirectoryResultsPanel& results)
    {
        // A missing view gives an empty list, so a wait on the names can begin before the first
        // answer is in. Kind 16 is the pager's entry, which sits among the results and would
        // otherwise add one to each count.
        juce::StringArray names;
        auto view = results.getListView();
        for (int i = 0; view != nullptr && i < view->getEntryCount(); ++i)
        {
            auto data = view->getEntry(i).getIOVNode()->getData();
            if (data != nullptr && data->getKind() != 16)
                names.add(view->getEntry(i).getName());
        }
        return names;
    }

    /** The row component of that result, scrolled into view. */
    static oc::DirectoryResultRow* rowNamed(oc::DirectoryResultsPanel& results, const juce::String& name)
    {
        // Relies on entry i of the view being sub-item i of the tree's root. A tree view makes
        // components only for rows near the visible area, so the row is scrolled in and messages
        // are pumped before the search. The match is by the entry's address, not its name. The
        // pointer lasts only until the rows are rebuilt, so tests call this again after an action
        // that may rebuild them.
        auto view = results.getListView();
        for (int i = 0; view != nullptr && i < view->getEntryCount(); ++i)
            if (view->getEntry(i).getName() == name)
            {
                results.scrollToKeepItemVisible(results.getRootItem()->getSubItem(i));
                pumpFor(30);
                return findIn<oc::DirectoryResultRow>(results, [&](oc::DirectoryResultRow& r)
                                                      { return &r.getEntry() == &view->getEntry(i); });
            }
        return nullptr;
    }

    static oc::DirectoryPagerRow* scrollToPager(oc::DirectoryResultsPanel& results)
    {
        // Asks for a position past the end, which the viewport limits to the lowest possible one.
        // The pager is the last row, so this brings it into view and lets its component be
        // created.
        auto* viewport = results.getViewport();
        viewport->setViewPosition(0, viewport->getViewedComponent()->getHeight());
        pumpFor(30);
        return findIn<oc::DirectoryPagerRow>(results);
    }

    template <class Row>
    static Row* choiceRow(oc::DirectoryOptionPanel& options, const juce::String& caption)
    {
        // Both the row type and the caption are needed: "All" occurs in the bitrate group and in
        // the genre group, and only the type tells them apart.
        return findIn<Row>(options, [&](Row& r) { return r.getLabel().getText() == caption; });
    }

    std::unique_ptr<orvane_test::FixtureServer> server;
    oc::ILibrary::Ptr library;
    std::unique_ptr<orvane_test::NavigationRecorder> busy;
    HeardSources heard;
};

/** A browser of the station directory in a window, as the main panel shows it. */
struct DirectoryOnScreen
{
    // The window is given the finished panel, so panel has to be declared before screen. Members
    // are destroyed in reverse, so the window goes before the panel it shows.
    DirectoryOnScreen(oc::CoreView& coreView, oc::ILibrary::Ptr library, oc::OVListView::Ptr options)
        : panel(coreView, library, options), screen(panel, 900, 760)
    {
    }
    // Runs before either member is destroyed, so the panel is told of the closing while it is
    // still whole and on screen.
    ~DirectoryOnScreen() { panel.aboutToClose(); }

    oc::BrowseRadioStationsPanel panel;
    orvane_test::OnScreen screen;
};
} // namespace

// Every option of the column edits the query and starts it from the first page; the stand-in's log shows
// the fields as the server receives them, and the rows show its answer.
TEST_F(DirectoryBrowsing, EachOptionSendsItsFieldsAndTheRowsShowTheAnswer)
{
    DirectoryOnScreen shown(*coreView, library, optionViewFor(8, "Radio Stations"));
    auto& panel = shown.panel;
    auto& screen = shown.screen;
    auto& results = panel.getDetailsPanel();
    auto& options = panel.getNavigationPanel();
    pumpFor(100);

    auto* search = findIn<oc::DirectorySearchRow>(options);
    ASSERT_NE(search, nullptr);
    // A generic lambda, because the option rows are of different types. The null check gives a
    // readable failure when a caption is not found.
    auto clickRow = [&](auto* row)
    {
        ASSERT_NE(row, nullptr);
        screen.click(*row);
    };
    // Finds the pager anew for each click, as a gathered page pushes it further down and may
    // replace its component.
    auto next = [&]
    {
        auto* pager = scrollToPager(results);
        ASSERT_NE(pager, nullptr);
        ASSERT_TRUE(pager->getNextButton().isVisible());
        screen.click(pager->getNextButton());
    };
    using Quality = oc::BrowseRadioStationsBitrateFilterEntry;
    using Genre = oc::BrowseRadioStationsGenreFilterEntry;
    using Sort = oc::BrowseRadioStationsSortByEntry;

    // The steps build on each other and cannot be reordered: a filter chosen in one stays in force
    // for those after it. Only the fields listed are compared, so a step names just those it is
    // about. Page steps expect 50, 100 and then 150 rows, while a changed option starts over with
    // "si" 1 and at most 50.
    const struct
    {
        const char* what;
        std::function<void()> act;
        std::map<juce::String, juce::String> fields; // as sent: si 1-based
        juce::StringArray rows;
    } steps[] = {
        {"opening",
         [] {},
         {{"si", "1"}, {"mr", "50"}, {"sb", "0"}, {"mb", "0"}, {"ge", "0"}, {"tx", ""}},
         firstOf(directoryAnswer({}, 0, 0), 50)},
        {"page 2", next, {{"si", "51"}, {"mb", "0"}}, firstOf(directoryAnswer({}, 0, 0), 100)},
        {"page 3", next, {{"si", "101"}, {"mb", "0"}}, firstOf(directoryAnswer({}, 0, 0), 150)},
        {"128 kbps while on page 3",
         [&] { clickRow(choiceRow<Quality>(options, "128 kbps")); },
         {{"si", "1"}, {"mb", "128"}, {"ge", "0"}, {"sb", "0"}},
         firstOf(directoryAnswer({}, 128, 0), 50)},
        {"genre",
         [&] { clickRow(choiceRow<Genre>(options, "Rock")); },
         {{"si", "1"}, {"mb", "128"}, {"ge", "2"}},
         firstOf(directoryAnswer({}, 128, 2), 50)},
        {"sort",
         [&] { clickRow(choiceRow<Sort>(options, "New Radios")); },
         {{"si", "1"}, {"sb", "2"}, {"ge", "2"}},
         firstOf(directoryAnswer({}, 128, 2), 50)},
        {"search and Return",
         [&]
         {
             // The click gives the editor the keyboard focus, without which the typed text would
             // go elsewhere.
             screen.click(search->getEditor());
             screen.type("Station 7");
             screen.key(juce::KeyPress(juce::KeyPress::returnKey));
         },
         {{"si", "1"}, {"tx", "Station 7"}, {"sb", "2"}},
         firstOf(directoryAnswer("Station 7", 128, 2), 50)},
        {"search typed, then the focus lost to an option",
         [&]
         {
             // Selecting everything first makes "zzz" replace the old text. The click on the sort
             // option then takes the focus away without Return, so the query must still carry
             // "Station 7".
             screen.click(search->getEditor());
             screen.key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
             screen.type("zzz");
             clickRow(choiceRow<Sort>(options, "Popular Radios"));
         },
         {{"si", "1"}, {"tx", "Station 7"}, {"sb", "0"}},
         firstOf(directoryAnswer("Station 7", 128, 2), 50)},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The first query starts with the panel.
        const int before = &step == &steps[0] ? 0 : requestsTo("/api/stations/get").size();
        step.act();
        // Waiting for the request comes first because the rows alone prove nothing in some steps:
        // the sort step expects the same rows as the genre step before it, so a check of the rows
        // would pass at once.
        ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/stations/get").size() > before; }));
        ASSERT_TRUE(pumpUntil([&] { return resultNames(results) == step.rows; }))
            << resultNames(results).joinIntoString(",") << " instead of " << step.rows.joinIntoString(",");
        // The log is read again after the rows have settled, so a second query sent by the same
        // action up to then is counted as well.
        const auto requests = requestsTo("/api/stations/get");
        EXPECT_EQ(requests.size(), before + 1) << "one query per action";
        const auto fields = requests.getLast()["fields"];
        for (const auto& [name, value] : step.fields)
            EXPECT_EQ(fields[juce::Identifier(name)].toString(), value) << name;
        busy->expectBalanced(step.what);
    }

    // The rows of one group follow the lookup: one on each, the earlier choice off again.
    const struct
    {
        // The rows belong to three different classes, so they are kept as plain components and
        // cast to Button to read their state.
        juce::Component* row;
        bool on;
    } states[] = {
        {choiceRow<Quality>(options, "All"), false},     {choiceRow<Quality>(options, "128 kbps"), true},
        {choiceRow<Genre>(options, "All"), false},       {choiceRow<Genre>(options, "Rock"), true},
        {choiceRow<Sort>(options, "New Radios"), false}, {choiceRow<Sort>(options, "Popular Radios"), true},
    };
    for (const auto& state : states)
    {
        ASSERT_NE(state.row, nullptr);
        EXPECT_EQ(dynamic_cast<juce::Button*>(state.row)->getToggleState(), state.on) << state.row->getName();
    }
    EXPECT_EQ(search->getEditor().getText(), "Station 7")
        << "text typed without Return gives way to the search";

    orvane_test::writeScreenshot(panel, "directory-browser-light");
    // The panel must let go of this look before it is destroyed. It is declared after the panel
    // and so dies first, which is why the look is set back to null at the end.
    oc::OVLookAndFeel dark;
    panel.setLookAndFeel(&dark);
    pumpFor(50);
    orvane_test::writeScreenshot(panel, "directory-browser-dark");
    panel.setLookAndFeel(nullptr);
}

// Next gathers the following page below the rows shown, one request per click, until the server has no
// more; the list stays where the user scrolled it.
TEST_F(DirectoryBrowsing, NextGathersEveryPageInOrderAndKeepsTheScrollPosition)
{
    DirectoryOnScreen shown(*coreView, library, optionViewFor(8, "Radio Stations"));
    auto& results = shown.panel.getDetailsPanel();
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == pageLength; }));

    // The full expected list is computed once; after page n the rows must equal its first n * 50
    // names, which checks order as well as number.
    const auto all = directoryAnswer({}, 0, 0);
    for (int page = 2; page <= stationCount / pageLength; ++page)
    {
        SCOPED_TRACE("page " + juce::String(page));
        auto* pager = scrollToPager(results);
        ASSERT_NE(pager, nullptr);
        ASSERT_TRUE(pager->getNextButton().isVisible());
        // Taken at the bottom of the list just before the click. The check that it is above zero
        // gives the later comparison its meaning, since a list that jumped to the top would
        // otherwise look unmoved.
        const int scrolled = results.getViewport()->getViewPositionY();
        ASSERT_GT(scrolled, 0);
        if (page == 2)
            orvane_test::writeScreenshot(shown.panel, "directory-browser-next-light");
        const int before = requestsTo("/api/stations/get").size();
        shown.screen.click(pager->getNextButton());
        ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == page * pageLength; }));
        EXPECT_EQ(resultNames(results), firstOf(all, page * pageLength));
        const auto requests = requestsTo("/api/stations/get");
        ASSERT_EQ(requests.size(), before + 1);
        // The index is 1-based: page 2 asks from 51 and page 6, the last, from 251.
        EXPECT_EQ(requests.getLast()["fields"]["si"].toString(), juce::String((page - 1) * pageLength + 1));
        EXPECT_EQ(results.getViewport()->getViewPositionY(), scrolled) << "the list stays where it was";
    }
    auto* pager = scrollToPager(results);
    ASSERT_NE(pager, nullptr);
    EXPECT_FALSE(pager->getNextButton().isVisible()) << "all 300 are shown";
    busy->expectBalanced("after paging to the end");
}

// A failed page tells the user once and leaves the pager usable; a slow answer overtaken by another query
// never shows; every request of the busy signal ends.
TEST_F(DirectoryBrowsing, AFailedPageLeavesThePagerUsableAndOnlyTheLastAnswerShows)
{
    DirectoryOnScreen shown(*coreView, library, optionViewFor(8, "Radio Stations"));
    auto& panel = shown.panel;
    auto& results = panel.getDetailsPanel();
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == pageLength; }));
    // Kept as the reference for the whole test: failures must leave these rows alone, and the
    // final sort must bring back exactly these.
    const auto firstPage = resultNames(results);

    // Two kinds of failure: an answer that arrives but reports an error with a message, and a
    // connection that ends without an answer. Both must lead to the same single box.
    const struct
    {
        const char* what;
        const char* command;
    } failures[] = {
        {"server message",
         R"({"path": "/api/stations/get", "mode": "message", "s": false, "m": "Gone fishing"})"},
        {"dropped connection", R"({"path": "/api/stations/get", "mode": "drop"})"},
    };
    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.what);
        control(failure.command);
        auto* pager = scrollToPager(results);
        ASSERT_NE(pager, nullptr);
        shown.screen.click(pager->getNextButton());
        juce::AlertWindow* box = nullptr;
        ASSERT_TRUE(
            pumpUntil([&] { return (box = orvane_test::findShown<juce::AlertWindow>()) != nullptr; }));
        EXPECT_EQ(box->getName(), oc::Resources::Translate("Error"));
        // A second failure while the box is open adds no box.
        results.requestNextPage();
        const int requests = requestsTo("/api/stations/get").size();
        ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/stations/get").size() >= requests; }));
        // A box that should not appear cannot be waited for, so messages are pumped for a fixed
        // time before the boxes are counted.
        pumpFor(300);
        EXPECT_EQ(countShownAlerts(), 1);
        EXPECT_EQ(resultNames(results), firstPage) << "the rows shown stay";
        // The earlier pager pointer may refer to a row that has since been replaced, so it is
        // looked up again before its button is checked.
        pager = scrollToPager(results);
        ASSERT_NE(pager, nullptr);
        EXPECT_TRUE(pager->getNextButton().isVisible());
        EXPECT_TRUE(pager->getNextButton().isEnabled()) << "the rows were rebuilt";
        box->exitModalState(0);
        // The box must be gone before the next round, or its search for an alert would find this
        // old one.
        ASSERT_TRUE(pumpUntil([] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));
        busy->expectBalanced(failure.what);
    }

    // After the failures, Next asks again for page 2, not for a page beyond it.
    control(R"({"reset": true})");
    // A "si" of 51 shows that the failed requests did not advance the page; had each one counted,
    // this would ask from further on.
    shown.screen.click(scrollToPager(results)->getNextButton());
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == 2 * pageLength; }));
    EXPECT_EQ(requestsTo("/api/stations/get").getLast()["fields"]["si"].toString(), "51");

    // A slow page, overtaken by a change of sort: only the sort's answer shows.
    control(R"({"path": "/api/stations/get", "mode": "delay", "seconds": 1.5})");
    const int before = requestsTo("/api/stations/get").size();
    shown.screen.click(scrollToPager(results)->getNextButton());
    // The sort is clicked only once the page request is in the server's log, so there really is a
    // request to overtake.
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/stations/get").size() > before; }));
    auto* recommended =
        choiceRow<oc::BrowseRadioStationsSortByEntry>(panel.getNavigationPanel(), "Recommended Radios");
    ASSERT_NE(recommended, nullptr);
    shown.screen.click(*recommended);
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/stations/get").getLast()["fields"]["sb"] == "1"; }));
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == pageLength; }, 10000));
    // Two seconds is longer than the 1.5 second delay, so a late page has time to arrive and be
    // wrongly added. The sort's rows equal the first page because the expected order does not
    // depend on the sort.
    pumpFor(2000);
    EXPECT_EQ(resultNames(results), firstPage) << "the overtaken page never shows";
    EXPECT_EQ(orvane_test::findShown<juce::AlertWindow>(), nullptr) << "an overtaken page is no failure";
    busy->expectBalanced("after the overtaken page");
    EXPECT_EQ(busy->started.load(), busy->finished.load());
}

// Play offers three ways to start a station and stops the one playing; Favourite's text follows the
// library; Delete asks first; Add opens the chooser at the Add button, unless the row is gone by then.
TEST_F(DirectoryBrowsing, RowActionsPlayFavouriteDeleteAndAdd)
{
    DirectoryOnScreen shown(*coreView, library, optionViewFor(8, "Radio Stations"));
    auto& results = shown.panel.getDetailsPanel();
    auto& screen = shown.screen;
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == pageLength; }));

    // Picks an entry by keyboard: item 2 means two presses of Down and then Return, and item 0
    // means Escape. The menu is a window of its own, so the keys go to it and not to the panel's
    // window. Waiting for it to close keeps the next call from finding the same menu.
    auto chooseFromMenu = [&](int item)
    {
        juce::Component* menu = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                return (menu = orvane_test::findShown([](juce::Component& c)
                                                      { return c.getName() == "menu"; })) != nullptr;
            }));
        orvane_test::PeerInput keys(*menu);
        if (item == 0)
        {
            keys.key(juce::KeyPress(juce::KeyPress::escapeKey));
        }
        else
        {
            for (int i = 0; i < item; ++i)
                keys.key(juce::KeyPress(juce::KeyPress::downKey));
            keys.key(juce::KeyPress(juce::KeyPress::returnKey));
        }
        ASSERT_TRUE(pumpUntil(
            [] {
                return orvane_test::findShown([](juce::Component& c) { return c.getName() == "menu"; }) ==
                       nullptr;
            }));
    };

    // Each entry of the Play menu is tied to the pair of flags that the listener must receive,
    // with a different station each time so that the name proves which click is being answered.
    const struct
    {
        const char* station;
        int item;
        bool live, split;
    } plays[] = {
        {"Station 1", 1, true, false},
        {"Station 2", 2, false, true},
        {"Station 3", 3, false, false},
    };
    for (const auto& play : plays)
    {
        SCOPED_TRACE(play.station);
        auto* row = rowNamed(results, play.station);
        ASSERT_NE(row, nullptr);
        // Earlier starts stay in the record, so only growth beyond this size shows that the new
        // click had an effect.
        const auto activations = heard.activations.size();
        screen.click(row->getPlayButton());
        chooseFromMenu(play.item);
        ASSERT_TRUE(pumpUntil([&] { return heard.activations.size() > activations; }));
        EXPECT_EQ(heard.activations.back().name, play.station);
        EXPECT_EQ(heard.activations.back().live, play.live);
        EXPECT_EQ(heard.activations.back().split, play.split);
        busy->expectBalanced(play.station);
    }

    // A dismissed menu starts nothing.
    {
        const int started = busy->started;
        const auto activations = heard.activations.size();
        screen.click(rowNamed(results, "Station 4")->getPlayButton());
        chooseFromMenu(0);
        pumpFor(200);
        EXPECT_EQ(busy->started.load(), started);
        EXPECT_EQ(heard.activations.size(), activations);
    }

    // The station playing shows Stop, no Delete, and Stop stops it.
    auto* playing = rowNamed(results, "Station 3");
    // Station 3 was the last one started in the loop above and is still playing, so it is the row
    // that must offer Stop.
    ASSERT_TRUE(pumpUntil([&] { return playing->getPlayButton().getLabel().getText() == "Stop"; }));
    EXPECT_FALSE(playing->getDeleteButton().isVisible());
    const auto activations = heard.activations.size();
    screen.click(playing->getPlayButton());
    ASSERT_TRUE(pumpUntil([&] { return heard.activations.size() > activations; }));
    EXPECT_TRUE(heard.activations.back().name.isEmpty());
    // The row is fetched again because stopping may have rebuilt the list.
    playing = rowNamed(results, "Station 3");
    ASSERT_TRUE(pumpUntil([&] { return playing->getPlayButton().getLabel().getText() == "Play"; }));
    EXPECT_TRUE(playing->getDeleteButton().isVisible());
    busy->expectBalanced("after Stop");

    // The name opens the station (the main panel then shows it).
    screen.click(rowNamed(results, "Station 9")->getTitle());
    EXPECT_TRUE(pumpUntil([&] { return heard.opened.contains("Station 9"); }));
    busy->expectBalanced("after opening a station");

    // Favourite: the text follows the library; the icon stays.
    for (const char* text : {"Unfavorite", "Favorite"})
    {
        // The first click makes the station a favourite, so the text offers the opposite, and the
        // second click takes it back. The row is looked up again on each poll, so a rebuild in
        // between does no harm.
        screen.click(rowNamed(results, "Station 5")->getFavoriteButton());
        EXPECT_TRUE(pumpUntil(
            [&] { return rowNamed(results, "Station 5")->getFavoriteButton().getLabel().getText() == text; }))
            << text;
    }

    // Delete: No keeps the station, Yes deletes it.
    for (const char* answer : {"No", "Yes"})
    {
        // No has to come before Yes, since the station must still be there for the second round.
        SCOPED_TRACE(answer);
        screen.click(rowNamed(results, "Station 6")->getDeleteButton());
        juce::AlertWindow* box = nullptr;
        ASSERT_TRUE(
            pumpUntil([&] { return (box = orvane_test::findShown<juce::AlertWindow>()) != nullptr; }));
        EXPECT_EQ(box->getName(), "Delete Station 6");
        EXPECT_TRUE(
            box->getDescription().contains(oc::Resources::Translate("Delete Confirm Internet Radio")));
        auto* button = buttonOf(*box, answer);
        ASSERT_NE(button, nullptr);
        // The box has its own window, so the click is sent through that window instead of the
        // panel's.
        orvane_test::PeerInput(*box).click(*button);
        ASSERT_TRUE(pumpUntil([] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));
        pumpFor(300);
        EXPECT_EQ(heard.removed.contains("Station 6"), juce::String(answer) == "Yes");
    }

    // Add: the chooser opens at the Add button of the row, inside the window.
    juce::StringArray chosenFor;
    // Replaces the real chooser with a plain label and notes the station it was asked for. The
    // list later proves both that the chooser opened and that it was not requested a second time.
    results.setPersonalRadioChooser(
        [&](oc::Radio::Ptr radio, oc::IOVNode::Ptr selection)
        {
            chosenFor.add(radio->getName());
            EXPECT_EQ(selection->getData()->getKind(), 20);
            return std::make_unique<juce::Label>("Chooser", "Chooser");
        });
    auto* row = rowNamed(results, "Station 7");
    screen.click(row->getAddButton());
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (box = orvane_test::findShown<juce::CallOutBox>()) != nullptr; }));
    EXPECT_EQ(chosenFor, juce::StringArray{"Station 7"});
    EXPECT_EQ(box->getParentComponent(), &screen.getWindow());
    // The call-out is a child of the window, so the button's area is converted to window
    // coordinates before the two are compared. The 20 pixels of tolerance allow for the gap left
    // by the arrow.
    const auto anchor =
        screen.getWindow().getLocalArea(&row->getAddButton(), row->getAddButton().getLocalBounds());
    EXPECT_TRUE(box->getBounds().expanded(20).intersects(anchor)) << "the chooser points at the Add button";
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([] { return orvane_test::findShown<juce::CallOutBox>() == nullptr; }));

    // Add, then the rows are rebuilt (a page gathered) before the library answers: nothing opens.
    screen.setPointerSync(false);
    screen.click(rowNamed(results, "Station 8")->getAddButton());
    // The rebuild follows the click without a pump in between, so the library's answer finds the
    // clicked row already replaced. The count of one below is still that of Station 7.
    results.rebuildRows();
    screen.setPointerSync(true);
    pumpFor(500);
    EXPECT_EQ(orvane_test::findShown<juce::CallOutBox>(), nullptr);
    EXPECT_EQ(chosenFor.size(), 1);
    busy->expectBalanced("after the row actions");
}

// The station lists open on the user's own personal radios; a search asks the server from the first page;
// "New Personal Radio..." runs its command and changes nothing else; deleting a personal radio asks about a
// personal radio.
TEST_F(DirectoryBrowsing, StationListsOpenOnTheUsersOwnAndSearchTheServer)
{
    // Stands ready to receive the command that "New Personal Radio..." sends, and counts how often
    // it comes.
    orvane_test::StubCommandTarget commandTarget(commands, {0x203000});
    oc::BrowseStationListsPanel panel(*coreView, library, optionViewFor(9, "Personal Radios"));
    orvane_test::OnScreen screen(panel, 900, 600);
    auto& results = panel.getDetailsPanel();
    auto& options = panel.getNavigationPanel();
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).contains("Evening Mix"); }))
        << resultNames(results).joinIntoString(",");
    EXPECT_TRUE(resultNames(results).contains("Morning Mix"));
    // An empty log proves that the opening rows did not come from the server, which also makes the
    // search below the first request on this path.
    EXPECT_TRUE(requestsTo("/api/stationlists/get").isEmpty()) << "the user's own come from the library";
    using Sort = oc::BrowseStationListsSortByEntry;
    auto* yours = choiceRow<oc::BrowseStationListsYoursEntry>(options, "Your Personal Radios");
    auto* all = choiceRow<Sort>(options, "All Station Lists");
    auto* fresh = choiceRow<Sort>(options, "New Personal Radios");
    ASSERT_TRUE(yours != nullptr && all != nullptr && fresh != nullptr);
    EXPECT_TRUE(yours->getToggleState());
    EXPECT_FALSE(all->getToggleState());
    EXPECT_FALSE(fresh->getToggleState());
    busy->expectBalanced("on opening");
    orvane_test::writeScreenshot(panel, "station-lists-light");

    auto* search = findIn<oc::DirectorySearchRow>(options);
    ASSERT_NE(search, nullptr);
    screen.click(search->getEditor());
    screen.type("List 1");
    screen.key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/stationlists/get").size() == 1; }));
    const auto fields = requestsTo("/api/stationlists/get")[0]["fields"];
    EXPECT_EQ(fields["si"].toString(), "1");
    EXPECT_EQ(fields["tx"].toString(), "List 1");
    EXPECT_EQ(fields["sb"].toString(), "3");
    // The search matches anywhere in the name, so "List 1" finds itself and List 10 to List 19,
    // which makes 11 of the 60.
    ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == 11; }));
    EXPECT_EQ(resultNames(results)[0], "List 1");
    // Searching moves the choice from the user's own radios to all lists, as the server is now the
    // source of the rows.
    EXPECT_FALSE(yours->getToggleState());
    EXPECT_TRUE(all->getToggleState());
    busy->expectBalanced("after the search");

    auto* create = choiceRow<oc::BrowseStationListsNewEntry>(options, "New Personal Radio...");
    ASSERT_NE(create, nullptr);
    // A copy of the names before the click, since the command must leave the rows exactly as they
    // are.
    const auto rows = resultNames(results);
    screen.click(*create);
    EXPECT_EQ(commandTarget.timesInvoked(0x203000), 1);
    pumpFor(300);
    EXPECT_EQ(requestsTo("/api/stationlists/get").size(), 1) << "no query";
    EXPECT_EQ(resultNames(results), rows);
    EXPECT_FALSE(yours->getToggleState());
    EXPECT_TRUE(all->getToggleState());
    // This row acts as a plain button within the column, so it must not stay switched on like a
    // choice.
    EXPECT_FALSE(create->getToggleState());

    auto* row = rowNamed(results, "List 1");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->getAddButton().isVisible());
    screen.click(row->getDeleteButton());
    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (box = orvane_test::findShown<juce::AlertWindow>()) != nullptr; }));
    EXPECT_TRUE(box->getDescription().contains(oc::Resources::Translate("Delete Confirm Personal Radio")))
        << box->getDescription();
    // Answering No leaves the list in place for the screenshots that follow.
    orvane_test::PeerInput(*box).click(*buttonOf(*box, "No"));
    ASSERT_TRUE(pumpUntil([] { return orvane_test::findShown<juce::AlertWindow>() == nullptr; }));

    orvane_test::writeScreenshot(panel, "station-lists-search-light");
    oc::OVLookAndFeel dark;
    panel.setLookAndFeel(&dark);
    pumpFor(50);
    orvane_test::writeScreenshot(panel, "station-lists-search-dark");
    panel.setLookAndFeel(nullptr);
    // This panel is a plain local and not held by DirectoryOnScreen, so the test has to announce
    // the closing itself. Doing it here also lets the final check cover whatever closing ends.
    panel.aboutToClose();
    busy->expectBalanced("after closing");
}

// The pager follows the server's total whichever form its answer has: the stations as a plain array with
// "to" beside them, or an object holding "entities" and "to". Next is offered until the last page is shown.
TEST_F(DirectoryBrowsing, NextIsOfferedUntilTheTotalIsReachedForEitherFormOfAnswer)
{
    // Overrides the 50 set in SetUp before any panel opens, so that the page length equals the ten
    // stations each fixed answer holds.
    oc::Options::RadioListsLength(10);
    // The server repeats the same body for each page, so these ten stations are gathered again and
    // again, and the row count grows to 10, 20 and 30 although the names recur.
    juce::Array<juce::var> ten;
    for (int i = 1; i <= 10; ++i)
    {
        auto* station = new juce::DynamicObject();
        station->setProperty("t", 1);
        station->setProperty("id", 7000 + i);
        station->setProperty("tx", "Answer " + juce::String(i));
        ten.add(juce::var(station));
    }
    // A negative total leaves "to" out altogether, which is different from sending a zero and is
    // how the case without a total is made.
    auto arrayAnswer = [&](int total)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("s", true);
        object->setProperty("m", "");
        object->setProperty("r", ten);
        if (total >= 0)
            object->setProperty("to", total);
        return juce::JSON::toString(juce::var(object));
    };
    // Here the total sits inside "r" next to the stations, whereas the array form has it outside,
    // beside "r".
    auto objectAnswer = [&](int total)
    {
        auto* lookup = new juce::DynamicObject();
        lookup->setProperty("t", 11);
        lookup->setProperty("to", total);
        lookup->setProperty("entities", ten);
        auto* object = new juce::DynamicObject();
        object->setProperty("s", true);
        object->setProperty("m", "");
        object->setProperty("r", juce::var(lookup));
        return juce::JSON::toString(juce::var(object));
    };
    const struct
    {
        const char* form;
        juce::String body;
        // The total divided by ten and rounded up: 25 takes 3 pages and 10 takes 1. Without a
        // total, Next must not be offered after the first page.
        int pages; // pages until Next goes
    } cases[] = {
        {"array, 25 in all", arrayAnswer(25), 3},
        {"object, 25 in all", objectAnswer(25), 3},
        {"array, all on the first page", arrayAnswer(10), 1},
        {"object, all on the first page", objectAnswer(10), 1},
        {"array without a total", arrayAnswer(-1), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.form);
        // The command is built as an object because its body is itself JSON text, and the outer
        // conversion takes care of escaping the quotes. It is sent before the browser opens, as
        // opening already starts the first query.
        auto* command = new juce::DynamicObject();
        command->setProperty("path", "/api/stations/get");
        command->setProperty("mode", "raw");
        command->setProperty("status", 200);
        command->setProperty("content_type", "application/json");
        command->setProperty("body", c.body);
        control(juce::JSON::toString(juce::var(command)));

        // A new browser for each case starts again from the first page, and it closes at the end
        // of the round before the next answer is set.
        DirectoryOnScreen shown(*coreView, library, optionViewFor(8, "Radio Stations"));
        auto& results = shown.panel.getDetailsPanel();
        for (int page = 1; page <= c.pages; ++page)
        {
            ASSERT_TRUE(pumpUntil([&] { return resultNames(results).size() == page * 10; }))
                << "page " << page << ": " << resultNames(results).size();
            auto* pager = scrollToPager(results);
            ASSERT_NE(pager, nullptr);
            // With 25 in all, Next shows after 10 and 20 rows and goes at 30, so the test is
            // whether the total has been reached and not whether the page was full.
            EXPECT_EQ(pager->getNextButton().isVisible(), page < c.pages) << "page " << page;
            if (page < c.pages)
                shown.screen.click(pager->getNextButton());
        }
        busy->expectBalanced(c.form);
    }
}
