#include "EngineFakes.h"
#include "EngineThreads.h"

#include <common/engine/LibraryFixture.h>
#include <oc_engine/core/OVCoreImp.h>

#include <oc_core/audio/AudioDeviceTypeRegistry.h>

#include <gtest/gtest.h>

using orvane_test::pumpUntil;

namespace
{
class CoreLog : public oc::IOVCore::Listener
{
public:
    void onCoreLibraryLoaded(oc::ILibrary::Ptr library) override { loaded.push_back(library); }
    std::vector<oc::ILibrary::Ptr> loaded;
};

class LoadedLog : public oc::ILibrary::Listener
{
public:
    void onLibraryLoaded() override { ++loaded; }
    std::atomic<int> loaded{0};
};

/** A core on the message thread, playing to the Virtual device, on a network the test switches. */
class CoreTest : public orvane_test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        queue = std::make_unique<kt::GuiCallQueue>();
        baseline = orvane_test::threadNames();
        baseline.removeString("GuiCallQueue");
        core.reset(oc::IOVCore::New(
            *queue, oc::BufferPoolHolder::New(), vote,
            oc::INetworkReachabilityProvider::New(std::make_unique<orvane_test::SwitchedMonitor>(network))));
        core->addListener(&log, *queue);
    }
    void TearDown() override
    {
        if (core != nullptr)
        {
            core->removeListener(&log);
            core->shutdown();
            core.reset();
        }
        queue->flush();
        queue->close();
        LibraryFixture::TearDown();
    }
    juce::String path() const { return databaseFile().getFullPathName(); }
    void expectLoaded(oc::ILibrary::Ptr library)
    {
        LoadedLog loaded;
        library->addListener(&loaded, *queue);
        EXPECT_TRUE(pumpUntil([&] { return loaded.loaded > 0; }));
        library->removeListener(&loaded);
        queue->flush();
    }

    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{oc::VirtualAudioIODevice::Setup{}};
    std::shared_ptr<orvane_test::SwitchedMonitor::Network> network =
        std::make_shared<orvane_test::SwitchedMonitor::Network>();
    std::unique_ptr<kt::GuiCallQueue> queue;
    juce::StringArray baseline;
    std::unique_ptr<oc::IOVCore> core;
    CoreLog log;
};
} // namespace

TEST_F(CoreTest, ListenersHearOfEveryLibraryAndNothingForAClosedOne)
{
    EXPECT_EQ(core->getTransport(), nullptr);
    EXPECT_EQ(core->getIStreamManager(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return log.loaded.size() == 1; }));
    EXPECT_EQ(log.loaded[0], nullptr);

    core->closeLibrary(); // nothing open: nothing sent
    core->openLibrary(path());
    EXPECT_NE(core->getTransport(), nullptr);
    EXPECT_NE(core->getIStreamManager(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return log.loaded.size() == 2; }));
    ASSERT_NE(log.loaded[1], nullptr);
    expectLoaded(log.loaded[1]);

    core->closeLibrary();
    ASSERT_TRUE(pumpUntil([&] { return log.loaded.size() == 3; }));
    EXPECT_EQ(log.loaded[2], nullptr);
    EXPECT_EQ(core->getTransport(), nullptr);
    // The stream manager stays, stopped, until the next open replaces it.
    EXPECT_NE(core->getIStreamManager(), nullptr);
    core->closeLibrary();
    queue->flush();
    EXPECT_EQ(log.loaded.size(), 3u);
}

TEST_F(CoreTest, OpeningAgainEndsThePreviousTransportAndStreamManagerFirst)
{
    core->openLibrary(path());
    auto* firstManager = core->getIStreamManager();
    oc::ITransport::Ptr firstTransport = core->getTransport();
    ASSERT_TRUE(pumpUntil([&] { return log.loaded.size() == 2; }));
    expectLoaded(log.loaded[1]);
    log.loaded.clear();
    const auto oneLibrary = orvane_test::threadNames();

    // The same file once more: the first library goes, and with it everything that used it.
    core->openLibrary(path());
    EXPECT_NE(core->getIStreamManager(), firstManager);
    EXPECT_NE(core->getTransport(), firstTransport.get());
    EXPECT_EQ(firstTransport->getCurrentStream(), nullptr);
    // Released last, after its library: closed already, it touches nothing of it.
    firstTransport = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return log.loaded.size() == 1; }));
    expectLoaded(log.loaded[0]);
    log.loaded.clear();
    // No worker of the first library, its stream manager or its captures is left.
    EXPECT_TRUE(pumpUntil([&] { return orvane_test::noThreadBeyond(oneLibrary, orvane_test::threadNames()); }))
        << oneLibrary.joinIntoString(",") << "\n"
        << orvane_test::threadNames().joinIntoString(",");
}

TEST_F(CoreTest, ShutdownLeavesNoThreadOfItsOwn)
{
    core->openLibrary(path());
    ASSERT_TRUE(pumpUntil([&] { return log.loaded.size() == 2; }));
    log.loaded.clear();
    core->removeListener(&log);
    core->shutdown();
    EXPECT_EQ(core->getTransport(), nullptr);
    core.reset();
    queue->flush();
    // The activity tracker belongs to the application, which ends it after the core.
    vote->Close();
    vote->Stop();
    // The test's own GUI queue keeps its relay until the test closes it.
    const auto ours = []
    {
        auto names = orvane_test::threadNames();
        names.removeString("GuiCallQueue");
        return names;
    };
    EXPECT_TRUE(pumpUntil([&] { return orvane_test::noThreadBeyond(baseline, ours()); }))
        << "before: " << baseline.joinIntoString(",") << "\nafter: " << ours().joinIntoString(",");
}
