// The artist slideshow's photo copies and the mobile hub's shut-down.
#include "BenchMobileFolder.h"

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/mobile/ArtistImageTasks.h>
#include <oc_core/mobile/Core.h>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

namespace
{
/** Landscape, portrait and thumbnail copies of one downloaded 1000 x 1000 JPEG photo. */
void BM_ArtistPhotoThreeCopiesOf1000x1000Jpeg(benchmark::State& state)
{
    orvane_bench::mobileFolder();
    oc::ArtistImage image;
    image.ArtistID(1);
    image.Filename("photo.jpg");
    image.AbsolutePath().getParentDirectory().createDirectory();
    {
        juce::Image picture(juce::Image::RGB, 1000, 1000, true);
        juce::Graphics g(picture);
        g.setGradientFill(
            juce::ColourGradient(juce::Colours::orange, 0, 0, juce::Colours::navy, 1000, 1000, true));
        g.fillAll();
        g.setColour(juce::Colours::white);
        for (int i = 0; i < 200; ++i)
            g.drawLine((float) (i * 5), 0, (float) (1000 - i * 5), 1000, 1.5f);
        juce::FileOutputStream out(image.AbsolutePath());
        juce::JPEGImageFormat().writeImageToStream(picture, out);
    }
    for (auto _ : state)
        if (!oc::ArtistImageResizerTask::makeCopies(image, [] { return false; }))
            state.SkipWithError("the copies could not be made");
    image.Cleanup();
}
BENCHMARK(BM_ArtistPhotoThreeCopiesOf1000x1000Jpeg)->Unit(benchmark::kMillisecond);

/** Destroying a started hub: its own thread, the feeds provider's, the image provider's, the usage
    tracker's, the link provider's and the mixer on a Virtual device all run. */
void BM_HubDestructionWithEveryWorkerRunning(benchmark::State& state)
{
    orvane_bench::mobileFolder();
    juce::ScopedJuceInitialiser_GUI juceInit;
    oc::VirtualAudioIODevice::Setup setup;
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly device(setup);
    for (auto _ : state)
    {
        state.PauseTiming();
        kt::GuiCallQueue uiQueue;
        auto core = std::make_unique<oc::Core>(&uiQueue);
        core->start();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
        state.ResumeTiming();
        core.reset();
        state.PauseTiming();
        uiQueue.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HubDestructionWithEveryWorkerRunning)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
