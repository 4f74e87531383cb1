#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include "common/engine/LibraryFixture.h"
#include "ManualGuiQueue.h"

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/lookups/RadioStationsLookup.h>
#include <oc_engine/views/OVListViewImp.h>

using orvane_test::eventually;
using orvane_test::FixtureServer;
using orvane_test::LibraryFixture;

namespace
{
class Heard : public oc::OVListView::Listener
{
public:
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr prepared) override { pages.push_back(prepared); }
    void onOVListViewPrepareError(oc::IOVNode::Ptr, juce::String message) override { errors.push_back(message); }
    std::vector<oc::IOVNode::Ptr> pages;
    std::vector<juce::String> errors;
};
} // namespace

/** A directory of 300 stations with genres on the web API stand-in. */
class OVListViewDirectoryTest : public LibraryFixture
{
protected:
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
        oc::Options::RadioListsLength(100);
        seed().addRadio("Station 2", 1002);
        openLibrary();
        view = new oc::OVListViewImp(library.get(), gui, nullptr, false);
        view->addListener(&heard);
    }

    void TearDown() override
    {
        view->aboutToClose();
        view = nullptr;
        gui.synchronize();
        server.reset();
        LibraryFixture::TearDown();
    }

    bool pumpUntil(const std::function<bool()>& condition)
    {
        return eventually([&] {
            gui.synchronize();
            return condition();
        });
    }

    std::unique_ptr<FixtureServer> server;
    orvane_test::ManualGuiQueue gui;
    Heard heard;
    juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view;
};

TEST_F(OVListViewDirectoryTest, APageOfStationsIsSynchronisedAndEndsWithTheMoreRow)
{
    auto lookup = oc::RadioStationsLookup::New("All", {}, {}, {});
    oc::IOVNode::Ptr node = oc::OVNode::New(oc::OVNodeData::Ptr(lookup.get())).get();
    view->selectNode(node);
    ASSERT_TRUE(pumpUntil([&] { return !heard.pages.empty() || !heard.errors.empty(); }));
    ASSERT_TRUE(heard.errors.empty()) << heard.errors[0];

    auto* page = dynamic_cast<oc::OVNode*>(heard.pages[0].get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getNumChildren(), 101);
    std::vector<oc::OVNodeData::Ptr> payloads;
    for (auto& child : page->getChildren())
        payloads.push_back(child.getOVNodeData());
    EXPECT_EQ(payloads.back()->getKind(), 16);
    auto* second = dynamic_cast<oc::Radio*>(payloads[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getServerID(), 1002);
    EXPECT_GT(second->getID(), 0);
    EXPECT_EQ(second->getGenres(), "Jazz");

    // The page shown as rows.
    view->setNode(heard.pages[0]);
    EXPECT_EQ(view->getEntryCount(), 101);
    EXPECT_EQ(view->getEntry(0).getName(), "Station 1");

    closeLibrary();
    EXPECT_EQ(seed().db->ExecGetCount("SELECT COUNT(*) FROM Radio"), 100);
}

TEST_F(OVListViewDirectoryTest, AServerErrorReachesTheListenerUnchanged)
{
    auto* control = new juce::DynamicObject();
    control->setProperty("path", "/api/stations/get");
    control->setProperty("mode", "message");
    control->setProperty("s", false);
    const auto message = juce::String::fromUTF8("Das Verzeichnis schl\xc3\xa4" "ft");
    control->setProperty("m", message);
    oc::OCHttpRequest request;
    request.SetUrl(server->url("/_control"));
    request.SetRequestMethod(oc::OCHttp::ePOST);
    request.SetPostFields(juce::JSON::toString(juce::var(control)));
    request.Perform();
    ASSERT_TRUE(request.Success());

    auto lookup = oc::RadioStationsLookup::New("All", {}, {}, {});
    view->selectNode(oc::OVNode::New(oc::OVNodeData::Ptr(lookup.get())).get());
    ASSERT_TRUE(pumpUntil([&] { return !heard.errors.empty(); }));
    EXPECT_EQ(heard.errors[0], message);
    EXPECT_TRUE(heard.pages.empty());
}
