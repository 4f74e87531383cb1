/*
 * Tests how a list view browses server directories page by page, using a local web API server and
 * a real library database. Selecting a lookup node makes a worker fetch the page, store its
 * stations in the library and report a prepared node or an error through the GUI queue, which the
 * test drains by hand. Pages that continue the results on show are appended, while other pages
 * reach the rows through setNode() or replace them. The server's answers can be changed during a
 * test to produce errors, odd shapes or delays.
 */
#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include "common/engine/LibraryFixture.h"
#include "ManualGuiQueue.h"

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/lookups/RadioStationsLookup.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_engine/views/OVListViewImp.h>

using orvane_test::eventually;
using orvane_test::FixtureServer;
using orvane_test::LibraryFixture;

namespace
{
// Keeps everything the view reports. The lists grow throughout a test, so the waits compare their
// sizes with earlier ones.
class Heard : public oc::OVListView::Listener
{
public:
    void onOVListViewRefresh() override { ++refreshes; }
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr prepared) override { pages.push_back(prepared); }
    void onOVListViewPrepareError(oc::IOVNode::Ptr, juce::String message) override { errors.push_back(message); }
    std::vector<oc::IOVNode::Ptr> pages;
    std::vector<juce::String> errors;
    int refreshes = 0;
};
} // namespace

/** A directory of 300 stations with genres on the web API stand-in. */
class OVListViewDirectoryTest : public LibraryFixture
{
protected:
    // The library is seeded before it is opened, and the view comes after both the server and the
    // library it works with.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        oc::OCHttp::Init();
        juce::Array<juce::var> stations;
        const char* genres[] = {"Pop", "Rock", "Jazz"};
        for (int i = 1; i <= 300; ++i)
        {
            auto* station = new juce::DynamicObject();
            station->setProperty("t", 1);
            station->setProperty("id", 1000 + i);
            station->setProperty("tx", "Station " + juce::String(i));
            // Genres go round by remainder: station 1 is Rock, station 2 is Jazz and station 3 is
            // Pop.
            station->setProperty("st", genres[i % 3]);
            station->setProperty("ac", true);
            station->setProperty("br", 128);
            stations.add(juce::var(station));
        }
        auto* data = new juce::DynamicObject();
        data->setProperty("stations", stations);
        auto file = temp.getChild("directory.json");
        file.replaceWithText(juce::JSON::toString(juce::var(data)));
        server = std::make_unique<FixtureServer>("webapi/webapi_server.py",
                                                 juce::StringArray{"--data", file.getFullPathName()}, 120.0);
        ASSERT_TRUE(server->isRunning());
        oc::Options::HomePageUrl(server->url(""));
        // With 300 stations this makes three full pages, starting at 0, 100 and 200.
        oc::Options::RadioListsLength(100);
        // Station 2 is already in the database under the server id it has in the directory, so
        // storing the first page meets one known station.
        seed().addRadio("Station 2", 1002);
        openLibrary();
        view = new oc::OVListViewImp(library.get(), gui, nullptr, false);
        view->addListener(&heard);
        directory = oc::RadioStationsLookup::New("All", {}, {}, {});
        // The node wraps the same lookup object that directory points to. Changing its filter or
        // start index therefore changes what the next selection of this node asks for.
        directoryNode = oc::OVNode::New(oc::OVNodeData::Ptr(directory.get())).get();
    }

    // The view is closed and released first, then the queue is drained of what it left behind, and
    // only after that do the server and the library go.
    void TearDown() override
    {
        view->aboutToClose();
        view = nullptr;
        gui.synchronize();
        server.reset();
        LibraryFixture::TearDown();
    }

    // Drains the GUI queue before each look at the condition, so the listener's calls run on the
    // test thread and the condition can read their results directly.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return eventually([&] {
            gui.synchronize();
            return condition();
        });
    }

    /** Tells the stand-in how to answer from now on ({"reset": true} clears every behaviour). */
    void control(const juce::String& command)
    {
        oc::OCHttpRequest request;
        request.SetUrl(server->url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(command);
        request.Perform();
        ASSERT_TRUE(request.Success());
    }

    /** Asks for a page of the station directory as a browse panel does, and waits for the answer. */
    void askForPage(const juce::String& filter, int startIndex)
    {
        // Either a page or an error ends the wait, and the caller has to check which one came.
        // Sizes are compared because both lists may hold results of earlier requests.
        const auto pagesBefore = heard.pages.size(), errorsBefore = heard.errors.size();
        directory->setFilterText(filter);
        directory->setStartIndex(startIndex);
        view->selectNode(directoryNode);
        ASSERT_TRUE(pumpUntil(
            [&] { return heard.pages.size() > pagesBefore || heard.errors.size() > errorsBefore; }));
    }

    /** The rows as names, "+" for the row of the further results. */
    juce::StringArray rowNames()
    {
        juce::StringArray names;
        for (int i = 0; i < view->getEntryCount(); ++i)
        {
            auto data = view->getEntry(i).getIOVNode()->getData();
            // Kind 16 marks the row for further results. It is told apart by its kind, so its
            // displayed name does not matter here.
            names.add(data != nullptr && data->getKind() == 16 ? juce::String("+")
                                                               : view->getEntry(i).getName());
        }
        return names;
    }

    /** The first page shown in the view itself, as the user interface shows a prepared directory. */
    void showFirstPage()
    {
        askForPage({}, 0);
        ASSERT_FALSE(heard.pages.empty()) << heard.errors[0];
        view->setNode(heard.pages.back());
        // One page of 100 stations and the row for further results.
        ASSERT_EQ(view->getEntryCount(), 101);
    }

    std::unique_ptr<FixtureServer> server;
    orvane_test::ManualGuiQueue gui;
    Heard heard;
    juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view;
    oc::RadioStationsLookup::Ptr directory;
    oc::IOVNode::Ptr directoryNode;
};

TEST_F(OVListViewDirectoryTest, APageOfStationsIsSynchronisedAndEndsWithTheMoreRow)
{
    view->selectNode(directoryNode);
    ASSERT_TRUE(pumpUntil([&] { return !heard.pages.empty() || !heard.errors.empty(); }));
    ASSERT_TRUE(heard.errors.empty()) << heard.errors[0];

    auto* page = dynamic_cast<oc::OVNode*>(heard.pages[0].get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getNumChildren(), 101);
    std::vector<oc::OVNodeData::Ptr> payloads;
    for (auto& child : page->getChildren())
        payloads.push_back(child.getOVNodeData());
    EXPECT_EQ(payloads.back()->getKind(), 16);
    // The second row is the station seeded in SetUp(), so this follows a station the library
    // already had through the synchronisation.
    auto* second = dynamic_cast<oc::Radio*>(payloads[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getServerID(), 1002);
    // A positive ID shows that the station from the server now has a row in the library.
    EXPECT_GT(second->getID(), 0);
    EXPECT_EQ(second->getGenres(), "Jazz");

    // The page shown as rows.
    view->setNode(heard.pages[0]);
    EXPECT_EQ(view->getEntryCount(), 101);
    EXPECT_EQ(view->getEntry(0).getName(), "Station 1");

    // The library is closed before the database is read through the seeding connection.
    closeLibrary();
    // The page holds 100 stations, one of them seeded. 101 rows would mean that Station 2 had been
    // stored a second time.
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Radio"), 100);
}

TEST_F(OVListViewDirectoryTest, AServerErrorReachesTheListenerUnchanged)
{
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break the "f" would become part of \xa4.
    const auto message = juce::String::fromUTF8("Das Verzeichnis schl\xc3\xa4" "ft");
    auto* command = new juce::DynamicObject();
    command->setProperty("path", "/api/stations/get");
    command->setProperty("mode", "message");
    command->setProperty("s", false);
    command->setProperty("m", message);
    control(juce::JSON::toString(juce::var(command)));

    view->selectNode(directoryNode);
    ASSERT_TRUE(pumpUntil([&] { return !heard.errors.empty(); }));
    EXPECT_EQ(heard.errors[0], message);
    EXPECT_TRUE(heard.pages.empty());
}

// The steps run in order, each starting from the rows the one before left. A page is appended when
// it has the same filter and begins where the shown rows end; otherwise it becomes a new result
// list.
TEST_F(OVListViewDirectoryTest, TheNextPageIsAppendedAndAnyOtherPageReplacesTheRows)
{
    showFirstPage();
    const struct
    {
        const char* filter;
        int startIndex;
        // The stations expected afterwards, without the last row. "Station 7" matches 11 of them:
        // 7 itself and 70 to 79.
        int stations;
        const char* first;
        const char* lastStation;
        bool sameResults;
    } steps[] = {
        {"", 100, 200, "Station 1", "Station 200", true},        // the next page
        {"", 200, 300, "Station 1", "Station 300", true},        // the last page
        {"Station 7", 0, 11, "Station 7", "Station 79", false},  // a new search
        {"", 100, 100, "Station 101", "Station 200", false},     // a page that does not follow on
        {"", 0, 100, "Station 1", "Station 100", false},         // the first page again
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(juce::String("filter \"") + step.filter + "\" from " + juce::String(step.startIndex));
        auto before = heard.pages.back();
        const int refreshes = heard.refreshes;
        askForPage(step.filter, step.startIndex);
        ASSERT_TRUE(heard.errors.empty()) << heard.errors.back();
        // Appending hands back the very node that is already shown, now with more children,
        // whereas a replacement is a different node. The comparison is by pointer.
        EXPECT_EQ(heard.pages.back() == before, step.sameResults);
        EXPECT_EQ(view->getIOVNode(), heard.pages.back()) << "the view follows the results it shows";
        EXPECT_GT(heard.refreshes, refreshes);

        const auto names = rowNames();
        ASSERT_EQ(names.size(), step.stations + 1);
        EXPECT_EQ(names[0], step.first);
        EXPECT_EQ(names[step.stations - 1], step.lastStation);
        // indexOf() finds the first "+". At position step.stations in a list of step.stations + 1
        // names, it is the last row and the only one of its kind.
        EXPECT_EQ(names.indexOf("+"), step.stations) << "one row for further results, at the end";
    }
}

// Breaks the second page at three stages: the server refuses it, the view cannot read it, or the
// library cannot store it. Each time the rows, the node and the refresh count must stay as they
// were.
TEST_F(OVListViewDirectoryTest, AFailedPageKeepsTheRowsShownAndReportsTheError)
{
    showFirstPage();
    const auto shown = rowNames();
    const auto shownNode = view->getIOVNode();
    const struct
    {
        const char* cause;
        std::function<void()> fail;
        const char* message; // what the listener hears: the server's text unchanged, or the exception's
        // The server's own text has to arrive word for word. For the exceptions it is enough that
        // the message contains the telling part.
        bool exact;
    } failures[] = {
        {"server error",
         [&] {
             control(
                 R"({"path": "/api/stations/get", "mode": "message", "s": false, "m": "Seite 2 gibt es nicht"})");
         },
         "Seite 2 gibt es nicht", true},
        {"answer the view cannot read",
         [&]
         {
             // The answer is well-formed and claims success, but its node type is not one the view
             // can turn into a page, so the failure comes while the answer is being read.
             control(
                 R"({"path": "/api/stations/get", "mode": "raw", "status": 200, "content_type": "application/json",
                         "body": "{\"s\": true, \"m\": \"\", \"r\": {\"t\": 5, \"entities\": []}}"})");
         },
         "Node type 5", false},
        {"page the library cannot store",
         [&]
         {
             // The server has to answer normally again here, so that the missing table is the only
             // thing that can fail.
             control(R"({"reset": true})");
             seed().db->ExecNonQuery("ALTER TABLE Radio RENAME TO RadioAway");
         },
         "no such table", false},
    };
    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.cause);
        failure.fail();
        const auto pages = heard.pages.size(), errors = heard.errors.size();
        const int refreshes = heard.refreshes;
        askForPage({}, 100);
        ASSERT_EQ(heard.errors.size(), errors + 1);
        if (failure.exact)
            EXPECT_EQ(heard.errors.back(), failure.message);
        else
            EXPECT_TRUE(heard.errors.back().contains(failure.message)) << heard.errors.back();
        // No new page, no refresh, the same node and the same names: a failure may show itself
        // only through the error.
        EXPECT_EQ(heard.pages.size(), pages);
        EXPECT_EQ(heard.refreshes, refreshes);
        EXPECT_EQ(view->getIOVNode(), shownNode);
        EXPECT_EQ(rowNames(), shown);
    }

    // The results kept are still the ones the next page continues.
    seed().db->ExecNonQuery("ALTER TABLE RadioAway RENAME TO Radio");
    askForPage({}, 100);
    // Still the three errors of the loop. The page is then appended to the node kept all along,
    // giving 200 stations and the last row.
    ASSERT_EQ(heard.errors.size(), 3u);
    EXPECT_EQ(heard.pages.back(), shownNode);
    EXPECT_EQ(view->getEntryCount(), 201);
}

// The server may send a plain list or a lookup object, with or without a total. Whatever the form,
// and whether or not more stations exist, the rows must end with exactly one row for further
// results.
TEST_F(OVListViewDirectoryTest, EveryFormOfAnswerEndsWithOneRowForFurtherResults)
{
    // A page is full with two stations, so the one-station answer below is a short page.
    oc::Options::RadioListsLength(2);
    auto station = [](int id)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("t", 1);
        object->setProperty("id", 5000 + id);
        object->setProperty("tx", "Answer " + juce::String(id));
        return juce::var(object);
    };
    auto answer = [](const juce::var& r, int total)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("s", true);
        object->setProperty("m", "");
        object->setProperty("r", r);
        // A negative total leaves "to" out altogether, which is different from sending 0.
        if (total >= 0)
            object->setProperty("to", total);
        return juce::var(object);
    };
    // This form carries the total inside the object next to its entities, so the answer around it
    // is built with -1 and has none of its own.
    auto lookupObject = [](const juce::Array<juce::var>& entities, int total)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("t", 11);
        object->setProperty("to", total);
        object->setProperty("entities", entities);
        return juce::var(object);
    };
    const juce::Array<juce::var> two{station(1), station(2)}, one{station(1)};
    // What the row is for once everything is shown is the interface's choice; the answer always has it.
    const struct
    {
        const char* form;
        juce::var body;
    } cases[] = {
        {"list, total beyond the page", answer(two, 5)},
        {"list, total reached", answer(two, 2)},
        {"lookup object, total beyond the page", answer(lookupObject(two, 3), -1)},
        {"lookup object, total reached", answer(lookupObject(two, 2), -1)},
        {"no total, full page", answer(two, -1)},
        {"no total, short page", answer(one, -1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.form);
        auto* command = new juce::DynamicObject();
        command->setProperty("path", "/api/stations/get");
        command->setProperty("mode", "raw");
        command->setProperty("status", 200);
        command->setProperty("content_type", "application/json");
        // The body is JSON text stored as a string in the command, so it is encoded twice; the
        // server sends the inner text as it stands.
        command->setProperty("body", juce::JSON::toString(c.body));
        control(juce::JSON::toString(juce::var(command)));

        const auto errors = heard.errors.size();
        askForPage({}, 0);
        ASSERT_EQ(heard.errors.size(), errors) << heard.errors.back();
        view->setNode(heard.pages.back());
        auto names = rowNames();
        EXPECT_EQ(names[0], "Answer 1");
        // The first "+" being the last name rules out a second one anywhere above it.
        EXPECT_EQ(names.indexOf("+"), names.size() - 1) << "one row, at the end: " << names.joinIntoString(",");
    }
}

// A view released without being closed while its worker waits for the directory: the worker's late
// calls must neither revive nor reach the released view.
TEST_F(OVListViewDirectoryTest, AViewReleasedWhileItsWorkerIsBusyIsGoneForGood)
{
    auto* command = new juce::DynamicObject();
    command->setProperty("path", "/api/stations/get");
    command->setProperty("mode", "delay");
    // Far longer than a round takes, so the worker is still waiting for its answer when the view
    // is released.
    command->setProperty("seconds", 30);
    control(juce::JSON::toString(juce::var(command)));

    // Lives outside the loop and so outlasts every view, which lets a late call from any round be
    // noticed at the end.
    Heard released;
    for (int round = 0; round < 3; ++round)
    {
        juce::ReferenceCountedObjectPtr<oc::OVListViewImp> busy =
            new oc::OVListViewImp(library.get(), gui, nullptr, false);
        busy->addListener(&released);
        busy->selectNode(directoryNode);
        busy->selectNode(directoryNode);
        // Makes sure a request has reached the server before the release. The count runs on over
        // the rounds: the first needs more than 0 requests and the last more than 2.
        ASSERT_TRUE(eventually([&] { return server->requests().size() > round; }));
        // Drops the test's reference without aboutToClose(), which is the situation being tested.
        busy = nullptr;
        gui.synchronize();
    }
    EXPECT_TRUE(released.errors.empty());
    EXPECT_TRUE(released.pages.empty());
}

// The directory lookup of the library and radios trees: its answer "r" holds the page title "ti" and
// the rows "entries"; an answer of another shape is an error the user sees, never an empty page.
TEST_F(OVListViewDirectoryTest, TheDirectoryLookupShowsItsPageOrSaysWhyNot)
{
    // Built once and selected again for each answer, so only the server's behaviour changes
    // between the cases.
    oc::IOVNode::Ptr lookupNode =
        oc::OVNode::New(oc::ServerLookup::New("Genres", {}, {}, false, false, {}, 1, 0, true, false)).get();
    view->selectNode(lookupNode);
    ASSERT_TRUE(pumpUntil([&] { return !heard.pages.empty() || !heard.errors.empty(); }));
    ASSERT_TRUE(heard.errors.empty()) << heard.errors[0];
    // The normal answer has to give a page first; otherwise the errors below could come from a
    // lookup that never works.
    ASSERT_EQ(heard.pages.size(), 1u);

    struct Case
    {
        const char* name;
        const char* body;
    } wrong[] = {
        {"rows as an array", R"({"s": true, "m": "", "r": []})"},
        {"no rows", R"({"s": true, "m": "", "r": {"ti": "Genres"}})"},
        {"no answer object", R"({"s": true, "m": ""})"},
    };
    for (const auto& c : wrong)
    {
        auto* command = new juce::DynamicObject();
        command->setProperty("path", "/radios/get");
        command->setProperty("mode", "raw");
        command->setProperty("status", 200);
        command->setProperty("body", c.body);
        control(juce::JSON::toString(juce::var(command)));
        const auto errorsBefore = heard.errors.size();
        view->selectNode(lookupNode);
        ASSERT_TRUE(pumpUntil([&] { return heard.errors.size() > errorsBefore; })) << c.name;
        EXPECT_EQ(heard.errors.back(), "The directory sent an answer that cannot be read") << c.name;
        // Still the one page of the normal answer: a malformed one must not also arrive as an
        // empty page.
        EXPECT_EQ(heard.pages.size(), 1u) << c.name;
    }
}
