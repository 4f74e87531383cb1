/*
 * Runs a real core view on the library that the base fixture prepares, with a network status fixed
 * by the test. openCore builds the view if needed, opens the database through the core and pumps
 * messages until the library reports itself loaded; closeCore takes it all down again.
 * NavigationRecorder compares the starts and finishes of the busy signal.
 */
#include "common/engine/CoreViewFixture.h"

#include "common/GuiTestSupport.h"

#include <oc_basics/native/ReachabilityMonitor.h>

namespace orvane_test
{
namespace
{
// Start drops its callback, so no change is ever reported; networkReachable counts only at the
// moment buildCoreView copies it.
class FixedReachability : public oc::IReachabilityMonitor
{
public:
    explicit FixedReachability(bool reachable) : reachable(reachable) {}
    void Start(std::function<void()>) override {}
    void Stop() override {}
    Status CurrentStatus() override { return reachable ? eReachableViaWiFi : eNotReachable; }

private:
    const bool reachable;
};

class LoadedFlag : public oc::ILibrary::Listener
{
public:
    void onLibraryLoaded() override { loaded = true; }
    std::atomic<bool> loaded{false};
};
} // namespace

NavigationRecorder::NavigationRecorder(oc::INavigation& n, kt::CallQueue& queue) : navigation(n)
{
    navigation.addListener(this, queue);
}

NavigationRecorder::~NavigationRecorder()
{
    navigation.removeListener(this);
}

void NavigationRecorder::expectBalanced(const char* when)
{
    const auto balanced = [this] { return started.load() == finished.load(); };
    // Each round waits for equal counts, then pumps 50 ms for late reports. If 2 and 2 turn into 3
    // and 2 meanwhile, the next round waits for 3 and 3. A timeout goes straight to the failing
    // check.
    for (int round = 0; round < 3; ++round)
    {
        if (!pumpUntil(balanced, 5000))
            break;
        pumpFor(50);
    }
    EXPECT_EQ(started.load(), finished.load()) << "busy signal open " << when;
}

//==================================================================================================
CoreViewFixture::CoreViewFixture() = default;
CoreViewFixture::~CoreViewFixture() = default;

void CoreViewFixture::TearDown()
{
    // The core must go first, since the base class closes the settings.
    closeCore();
    LibraryFixture::TearDown();
}

void CoreViewFixture::buildCoreView()
{
    coreView = std::make_unique<oc::CoreView>(
        &commands, oc::INetworkReachabilityProvider::New(std::make_unique<FixedReachability>(networkReachable)));
}

oc::ILibrary::Ptr CoreViewFixture::openCore()
{
    if (coreView == nullptr)
        buildCoreView();
    coreView->getCore().openLibrary(databaseFile().getFullPathName());
    EXPECT_TRUE(pumpUntil([this] { return coreLibrary() != nullptr; })) << "the core opened no library";
    auto opened = coreLibrary();
    if (opened == nullptr)
        return nullptr;
    LoadedFlag flag;
    opened->addListener(&flag, *coreView);
    EXPECT_TRUE(pumpUntil([&] { return flag.loaded.load(); })) << "the library did not load";
    // The flag lives on this stack frame, so it must be unregistered before the return.
    opened->removeListener(&flag);
    coreView->flush();
    return opened;
}

void CoreViewFixture::closeCore()
{
    // A test may close the core itself; TearDown then finds null and does nothing.
    if (coreView == nullptr)
        return;
    coreView->getCore().shutdown();
    coreView->flush();
    coreView.reset();
}
} // namespace orvane_test
