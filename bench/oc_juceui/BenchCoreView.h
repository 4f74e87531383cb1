#pragma once

#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeel.h>

#include <functional>

namespace orvane_bench
{
/** The tests' core view on a library the benchmark seeds first, in the program's look, used outside a
    test run. */
class BenchCoreView : public orvane_test::CoreViewFixture
{
public:
    explicit BenchCoreView(const std::function<void(BenchCoreView&)>& seedLibrary = {})
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        SetUp();
        if (seedLibrary)
            seedLibrary(*this);
        lib = openCore();
    }
    ~BenchCoreView() override
    {
        lib = nullptr;
        TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    void TestBody() override {}

    using orvane_test::CoreViewFixture::seed;
    oc::CoreView& view() { return *coreView; }
    juce::ApplicationCommandManager& commandManager() { return commands; }
    oc::OVLookAndFeel look;
    oc::ILibrary::Ptr lib;
};
} // namespace orvane_bench
