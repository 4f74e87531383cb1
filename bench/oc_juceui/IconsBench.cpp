// Creating and rendering the whole icon set at twice its size, as a panel full of rows does when it is
// built. Goal: under 50 ms for all icons.
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <benchmark/benchmark.h>

namespace
{
void BM_CreateAndRenderAllIconsAt2x(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto& icons = *oc::OVLookAndFeel::getIcons();
    const auto& catalogue = oc::OVIcons::getCatalogue();
    for (auto _ : state)
    {
        for (const auto& entry : catalogue)
        {
            auto drawable = entry.create(icons, juce::Colour(80, 80, 80), juce::Colour(63, 180, 135));
            const auto scale = entry.width < 10.0f && entry.height < 10.0f ? 32.0f / entry.width : 2.0f;
            juce::Image image(juce::Image::ARGB, juce::jmax(1, (int) (entry.width * scale)),
                              juce::jmax(1, (int) (entry.height * scale)), true);
            juce::Graphics g(image);
            drawable->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            benchmark::DoNotOptimize(image.getPixelAt(0, 0));
        }
    }
    state.counters["icons"] = (double) catalogue.size();
}
BENCHMARK(BM_CreateAndRenderAllIconsAt2x)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
