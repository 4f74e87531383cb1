#pragma once

#include "common/engine/LibraryFixture.h"

#include <oc_engine/core/CoreView.h>

#include <oc_core/audio/AudioDeviceTypeRegistry.h>

#include <atomic>
#include <memory>

namespace orvane_test
{
/** Counts the busy signal's reports as the top panel's loading bar would hear them. */
class NavigationRecorder : public oc::INavigation::Listener
{
public:
    NavigationRecorder(oc::INavigation& navigation, kt::CallQueue& queue);
    ~NavigationRecorder() override;

    void onNavigationStarted() override { ++started; }
    void onNavigationFinished() override { ++finished; }

    /** Waits until every started request has finished and the count stays so for a moment (late reports
        still travel through the navigation worker); fails the test otherwise. */
    void expectBalanced(const char* when);

    std::atomic<int> started{0}, finished{0};

private:
    oc::INavigation& navigation;
};

/** The program's core view, as the application builds it, on a library in a temp data folder: audio goes
    to the Virtual device and the network is reachable unless a test says otherwise, so nothing leaves the machine. The library
    is seeded (seed()) before openCore() opens it. */
class CoreViewFixture : public LibraryFixture
{
protected:
    CoreViewFixture();
    ~CoreViewFixture() override;

    void TearDown() override;

    /** Builds the core view, opens the library in the data folder through the core and waits until it is
        loaded; returns it. */
    oc::ILibrary::Ptr openCore();
    /** Builds the core view alone (no library yet), for panels that must work before one is open;
        openCore() then opens the library in it. */
    void buildCoreView();
    /** Shuts the core down and deletes the core view. */
    void closeCore();

    oc::ILibrary::Ptr coreLibrary() { return coreView->getLibraryView().getLibrary(); }

    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{oc::VirtualAudioIODevice::Setup{}};
    juce::ApplicationCommandManager commands;
    std::unique_ptr<oc::CoreView> coreView;
    /** What the core's reachability watcher reports, set before openCore(). */
    bool networkReachable = true;
};
} // namespace orvane_test
