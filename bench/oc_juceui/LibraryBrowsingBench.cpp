// The library's rows on the message thread: rebuilding a tree of 1,000 stations and painting it for the
// first time (goal: 20 ms), and the first paint of a favourites picker (goal: 50 ms). Runs on a real X
// display (xvfb-run -a) with the core and library in a temp data folder. The rows are made on the message
// loop, so the figure to read is the CPU column: the benchmark's thread is the message thread, and the
// wall time also holds the loop's idle waits.
#include <common/GuiTestSupport.h>
#include "BenchCoreView.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/LibraryPickerPanel.h>
#include <oc_juceui/library/NavigationListEntry.h>
#include <oc_juceui/library/NavigationTree.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_data/nodes/OVNode.h>
#include <oc_data/radio/Radio.h>

#include <benchmark/benchmark.h>

namespace
{
/** The tests' core view on a seeded library. */
class BenchCore : public orvane_bench::BenchCoreView
{
public:
    BenchCore()
        : BenchCoreView(
              [](BenchCoreView& core)
              {
                  for (int i = 0; i < 40; ++i)
                      core.seed().addRadio("Station " + juce::String(i), 100 + i);
                  core.seed().db->ExecNonQuery("UPDATE Radio SET UserStarted=1, Favorite=1");
              })
    {
    }
};

int rowsShown(juce::Component& tree)
{
    int rows = 0;
    std::function<void(juce::Component&)> count = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (dynamic_cast<oc::NavigationListEntry*>(child) != nullptr && child->isShowing())
                ++rows;
            count(*child);
        }
    };
    count(tree);
    return rows;
}

/** Draws the component as the window would: its rows are made on the message loop first. */
void firstPaint(juce::Component& c)
{
    orvane_test::pumpUntil([&] { return rowsShown(c) > 0; }, 5000);
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    benchmark::DoNotOptimize(image.getPixelAt(1, 1));
}

void BM_RefreshAndFirstPaintOfATreeOf1000Stations(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    auto root = oc::OVNode::New(oc::OVNodeData::New(0, "root", {}, {}, {}));
    auto group = oc::OVNode::New(oc::OVNodeData::New(3, "", {}, {}, {}));
    root->addChild(group);
    for (int i = 0; i < 1000; ++i)
    {
        auto radio = oc::Radio::New();
        radio->setName("Station " + juce::String(i));
        group->addChild(oc::OVNode::New(oc::OVNodeData::Ptr(radio.get())));
    }
    oc::NavigationTree tree(core.view());
    tree.setLibrary(core.lib);
    auto view =
        oc::ViewFactory::createListView(core.lib.get(), core.view(), oc::IOVNode::Ptr(root.get()), false);
    tree.setListView(view);
    orvane_test::OnScreen screen(tree, 360, 720);
    for (auto _ : state)
    {
        tree.refreshEntries();
        firstPaint(tree);
    }
    state.counters["entries"] = view->getEntryCount();
    tree.aboutToClose();
}
BENCHMARK(BM_RefreshAndFirstPaintOfATreeOf1000Stations)->Unit(benchmark::kMillisecond);

void BM_FirstPaintOfAFavouritesPicker(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchCore core;
    juce::Component host;
    orvane_test::OnScreen screen(host, 600, 600);
    oc::IOVNode::Ptr favourites;
    {
        auto probe =
            oc::ViewFactory::createListView(core.lib.get(), core.view(), core.lib->getFavoritesNode(), false);
        struct Prepared : oc::OVListView::Listener
        {
            void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr p) override { node = p; }
            oc::IOVNode::Ptr node;
        } heard;
        probe->addListener(&heard);
        probe->selectNode(core.lib->getFavoritesNode());
        orvane_test::pumpUntil([&] { return heard.node != nullptr; });
        probe->removeListener(&heard);
        probe->aboutToClose();
        favourites = heard.node;
    }
    for (auto _ : state)
    {
        oc::FavoritesPanel panel(
            core.view(), core.lib,
            oc::ViewFactory::createListView(core.lib.get(), core.view(), favourites, false));
        panel.setSize(320, 400);
        host.addAndMakeVisible(panel);
        firstPaint(panel);
        host.removeChildComponent(&panel);
        panel.getTree().aboutToClose();
    }
}
BENCHMARK(BM_FirstPaintOfAFavouritesPicker)->Unit(benchmark::kMillisecond);
} // namespace
