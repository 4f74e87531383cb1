// The welcome of a first start over a real core and library, with the station directory's stand-in serving
// the recommended personal radios.
#include "../library/SourcePanelsFixture.h"
#include "../support/LightTheme.h"
#include "DialogTestSupport.h"

#include <common/FixtureServer.h>
#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/dialogs/QuickStartPanel.h>
#include <oc_juceui/library/NavigationListEntry.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

#include <gtest/gtest.h>

using orvane_test::findShown;
using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
// The returned var holds a reference to the new DynamicObject, so nobody has to delete it. A name
// given twice would keep the later value, because setProperty overwrites.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        o->setProperty(name, value);
    return juce::var(o);
}

// The base class supplies the core view. SetUp only prepares the directory data and the server, so
// each test decides whether the library opens before the dialog or after it.
class QuickStart : public orvane_test::CoreViewFixture
{
protected:
    void SetUp() override
    {
        CoreViewFixture::SetUp();
        orvane_test::lightTheme();
        // Both radios carry these same two feeds. Only the radio's own id and name differ, which
        // is why the tests tell the rows apart by name.
        auto feed = [](int id, const char* name)
        { return object({{"t", 1}, {"id", id}, {"tx", name}, {"st", "Jazz"}, {"ac", true}}); };
        auto radio = [&](int id, const char* name)
        {
            return object({{"t", 4}, {"id", id}, {"tx", name}, {"st", "Jazz Soul"},
                           {"feeds", juce::Array<juce::var>{feed(101, "Smooth Jazz"), feed(102, "Soul Radio")}}});
        };
        // The juce::var built from byType below takes ownership of it. The order in the array
        // matters: the first test expects Evening Mix before Morning Mix.
        auto* byType = new juce::DynamicObject();
        byType->setProperty("6", juce::Array<juce::var>{radio(9001, "Evening Mix"), radio(9002, "Morning Mix")});
        const auto data = object({{"nodes", juce::Array<juce::var>{object({{"t", 11}, {"tx", "All Stations"}})}},
                                  {"nodes_by_type", juce::var(byType)}});
        // The file is written before the server starts, since the server gets its path as an
        // argument. TearDown stops the server before the folder, a member of the fixture, is
        // destroyed.
        auto file = directoryFolder.getChild("directory.json");
        file.replaceWithText(juce::JSON::toString(data));
        server = std::make_unique<orvane_test::FixtureServer>(
            "webapi/webapi_server.py", juce::StringArray{"--data", file.getFullPathName()}, 300.0);
        // A failure here skips the test body, but gtest still runs TearDown. That is one reason
        // why TearDown checks its pointers before using them.
        ASSERT_TRUE(server->isRunning());
        oc::Options::HomePageUrl(server->url(""));
    }

    // The order follows who uses whom: dialogs close while the core view still exists, listeners
    // go before the objects they listen to, and the server stops last so that it can answer until
    // the core is gone.
    void TearDown() override
    {
        orvane_test::closeEveryModalWindow();
        pumpFor(100);
        // library stays null when a test ends before open() has got that far.
        if (library != nullptr)
            library->removeListener(&heard);
        // coreView is the queue that heard was registered with. Flushing it here handles calls
        // that are still pending while heard and busy both exist.
        if (coreView != nullptr)
            coreView->flush();
        // The recorder was built on the core's navigation and on the core view, so it goes before
        // the base class tears those down.
        busy.reset();
        library = nullptr;
        CoreViewFixture::TearDown();
        server.reset();
    }

    // Call this once per test. Both registrations use coreView as their queue, so the core has to
    // be opened first.
    void open()
    {
        library = openCore();
        ASSERT_NE(library, nullptr);
        library->addListener(&heard, *coreView);
        busy = std::make_unique<orvane_test::NavigationRecorder>(*coreView->getCore().getNavigation(), *coreView);
    }

    /** The dialog as the main window opens it, once its panel is on screen. */
    juce::DialogWindow* launch()
    {
        oc::QuickStartPanel::launchAsync(*coreView, nullptr);
        // The result of the wait is dropped on purpose: after a time-out the lookup below finds no
        // dialog, and the callers assert on the returned pointer.
        pumpUntil([] { return findShown<oc::QuickStartPanel>() != nullptr; });
        return findShown<juce::DialogWindow>();
    }

    // Searches the components on screen, so it gives null until the list has made a component for
    // that entry. rowNames() reads the list's entries instead, which can be there earlier.
    static oc::NavigationListEntry* row(const juce::String& name)
    {
        return dynamic_cast<oc::NavigationListEntry*>(findShown(
            [&](juce::Component& c)
            {
                auto* entry = dynamic_cast<oc::NavigationListEntry*>(&c);
                return entry != nullptr && entry->getEntry().getName() == name;
            }));
    }

    // A missing panel, tree or view gives an empty array instead of a failure, so this can be
    // polled from the moment the dialog is launched.
    static juce::StringArray rowNames()
    {
        juce::StringArray names;
        if (auto* panel = findShown<oc::QuickStartPanel>())
            if (auto* tree = panel->getTree())
                if (auto view = tree->getListView())
                    for (int i = 0; i < view->getEntryCount(); ++i)
                        names.add(view->getEntry(i).getName());
        return names;
    }

    orvane_test::TempFolder directoryFolder;
    std::unique_ptr<orvane_test::FixtureServer> server;
    oc::ILibrary::Ptr library;
    // Collects the activations the library reports. It is a plain member, so TearDown has to
    // unregister it from the library before the fixture is destroyed.
    orvane_test::HeardActivations heard;
    std::unique_ptr<orvane_test::NavigationRecorder> busy;
};
} // namespace

TEST_F(QuickStart, OpenedOnALoadedLibraryItListsTheRecommendedPersonalRadiosAtOnce)
{
    open();
    auto* dialog = launch();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), oc::Resources::Translate("Welcome to OV"));
    EXPECT_FALSE(dialog->isResizable());
    // Compares the whole array, so a wrong order or an extra row fails as well as a missing one.
    // On a time-out the names actually listed are printed.
    ASSERT_TRUE(pumpUntil([] { return rowNames() == juce::StringArray{"Evening Mix", "Morning Mix"}; }, 10000))
        << rowNames().joinIntoString(", ");
    ASSERT_TRUE(pumpUntil([] { return row("Evening Mix") != nullptr && row("Morning Mix") != nullptr; }));

    // The directory was asked for recommended (sort 1), active personal radios (search type 6).
    juce::var asked;
    // The loop has no break, so the last matching request wins. With no match, asked stays void
    // and the isObject() check below fails.
    for (const auto& request : server->requests())
        if (request["path"].toString() == "/radios/get")
            asked = request["decrypted_fields"];
    ASSERT_TRUE(asked.isObject());
    EXPECT_EQ(asked["st"].toString(), "6");
    EXPECT_EQ(asked["sb"].toString(), "1");
    EXPECT_EQ(asked["ao"].toString(), "1");

    auto* panel = findShown<oc::QuickStartPanel>();
    EXPECT_EQ(panel->getPromptLabel().getBounds().getPosition(), juce::Point<int>(16, 24));
    EXPECT_EQ(panel->getCancelButton().getBottom(), panel->getHeight() - 24);
    EXPECT_EQ(panel->getTree()->getX(), 16);
    // The list must end at least 24 pixels above the button: with the button's top at y 400, the
    // list may reach y 376 at most.
    EXPECT_LE(panel->getTree()->getBottom(), panel->getCancelButton().getY() - 24);
    pumpFor(300);
    orvane_test::writeScreenshot(*dialog, "quick-start-recommended-radios");
    busy->expectBalanced("after the list came");
}

TEST_F(QuickStart, PickingAPersonalRadioStartsItRecordedAndClosesTheDialog)
{
    open();
    ASSERT_NE(launch(), nullptr);
    ASSERT_TRUE(pumpUntil([] { return row("Morning Mix") != nullptr; }, 10000));
    pumpFor(200);
    // The row is looked up again after the pause instead of keeping a pointer from the wait, as
    // the list may have rebuilt its components meanwhile.
    auto* entry = row("Morning Mix");
    orvane_test::PeerInput(*entry).click(*entry);
    // Finds the first activation that has a source; entries without one are passed over. The cast
    // gives both returns the same type, which the deduced return type requires.
    const auto picked = [&]
    {
        for (const auto& a : heard.activations)
            if (a.source != nullptr)
                return &a;
        return static_cast<const orvane_test::HeardActivations::Activation*>(nullptr);
    };
    ASSERT_TRUE(pumpUntil([&] { return picked() != nullptr; }, 10000)) << "the pick is activated";
    // This refers into heard.activations, so all its fields are read before the message loop is
    // pumped again.
    const auto& started = *picked();
    EXPECT_EQ(started.source->getName(), "Morning Mix");
    EXPECT_TRUE(started.play);
    EXPECT_FALSE(started.live) << "recorded, not live";
    EXPECT_TRUE(started.split);
    EXPECT_TRUE(pumpUntil([] { return findShown<oc::QuickStartPanel>() == nullptr; })) << "the dialog closes";
    busy->expectBalanced("after the pick");
}

TEST_F(QuickStart, NoThanksOrTheTitleBarCloseLeavesNothingActive)
{
    open();
    // Both ways of closing run in one session, so the second pass also shows that the dialog can
    // be launched again after it was dismissed.
    for (const bool byTitleBar : {false, true})
    {
        SCOPED_TRACE(byTitleBar ? "title bar" : "No thanks");
        auto* dialog = launch();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(pumpUntil([] { return row("Evening Mix") != nullptr; }, 10000));
        auto* panel = findShown<oc::QuickStartPanel>();
        EXPECT_EQ(panel->getCancelButton().getName(), "Cancel Button");
        // Goes through the window's peer, the path a click on the system's close button takes, and
        // not through the panel's own button.
        if (byTitleBar)
            dialog->getPeer()->handleUserClosingWindow();
        else
            orvane_test::PeerInput(panel->getCancelButton()).click(panel->getCancelButton());
        EXPECT_TRUE(pumpUntil([] { return findShown<oc::QuickStartPanel>() == nullptr; }));
        pumpFor(300);
        // Activations without a source are accepted, since they start no radio. Only one that
        // names a source would mean that closing the dialog picked something.
        EXPECT_TRUE(heard.activations.empty() ||
                    std::all_of(heard.activations.begin(), heard.activations.end(),
                                [](const auto& a) { return a.source == nullptr; }))
            << "nothing was started";
        EXPECT_EQ(coreView->getCore().getTransport()->getCurrentStream(), nullptr);
        busy->expectBalanced("after closing");
    }
}

TEST_F(QuickStart, OpenedBeforeTheLibraryItWaitsAndListsOnceTheLibraryOpens)
{
    buildCoreView();
    // launch() is not needed here, as the test wants the panel and not its window. At this point
    // the core view exists but no library has been opened.
    oc::QuickStartPanel::launchAsync(*coreView, nullptr);
    ASSERT_TRUE(pumpUntil([] { return findShown<oc::QuickStartPanel>() != nullptr; }));
    pumpFor(200);
    EXPECT_EQ(findShown<oc::QuickStartPanel>()->getTree(), nullptr) << "no list without a library";
    open();
    // Nothing tells the panel to reload: it has to notice the opened library itself. The two names
    // are the radios that SetUp wrote to the directory.
    EXPECT_TRUE(pumpUntil([] { return rowNames().size() == 2; }, 10000));
}
