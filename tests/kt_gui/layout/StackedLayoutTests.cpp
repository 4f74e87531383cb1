/*
 * Checks how a stacked layout places its bands between a border with a gap, and which minimum size
 * it gathers from them. Adding a band places nothing at once, so the first test pumps the message
 * loop until a band has changed before it compares exact bounds.
 */
#include <kt_gui/layout/StackedLayout.h>

#include <common/GuiTestSupport.h>
#include <gtest/gtest.h>

using namespace orvane_test;

namespace
{
juce::Component* band(int w, int h)
{
    auto* c = new juce::Component();
    c->setSize(w, h);
    return c;
}

struct LimitedBand : juce::Component, kt::ResizableChild
{
    LimitedBand(int minW, int minH)
    {
        setMinimumWidth(minW);
        setMinimumHeight(minH);
        // The actual size differs from both limits, so a result built from sizes instead of limits
        // would show.
        setSize(10, 10);
    }
};
} // namespace

TEST(StackedLayout, BandsKeepTheirSizeAndTheLastFillsTheRest)
{
    kt::StackedLayout layout(true, juce::BorderSize<int>(5, 4, 3, 2), 6);
    layout.setSize(200, 300);
    layout.addBand(band(50, 40));
    layout.addBand(band(50, 30));
    layout.addBand(band(50, 20));
    EXPECT_EQ(layout.getBand(0)->getWidth(), 50); // nothing laid out before the first update
    ASSERT_TRUE(pumpUntil([&] { return layout.getBand(0)->getWidth() != 50; }));
    // Width is 200 - 4 - 2 = 194. The tops are 5 + 40 + 6 = 51 and 51 + 30 + 6 = 87, and the last
    // band ends at 300 - 3 = 297.
    EXPECT_EQ(layout.getBand(0)->getBounds(), juce::Rectangle<int>(4, 5, 194, 40));
    EXPECT_EQ(layout.getBand(1)->getBounds(), juce::Rectangle<int>(4, 51, 194, 30));
    EXPECT_EQ(layout.getBand(2)->getBounds(), juce::Rectangle<int>(4, 87, 194, 297 - 87));

    layout.setBandVisible(1, false);
    ASSERT_TRUE(pumpUntil([&] { return layout.getBand(2)->getY() == 51; }));

    kt::StackedLayout one(false, juce::BorderSize<int>(2), 4);
    one.setSize(100, 50);
    one.addBand(band(10, 10));
    ASSERT_TRUE(pumpUntil([&] { return one.getBand(0)->getWidth() == 96; }));
    EXPECT_EQ(one.getBand(0)->getBounds(), juce::Rectangle<int>(2, 2, 96, 46));
}

TEST(StackedLayout, MinimumSizeGathersTheBandsLimits)
{
    kt::StackedLayout layout(true, juce::BorderSize<int>(5, 0, 5, 0), 4);
    layout.addBand(new LimitedBand(120, 30));
    layout.addBand(band(10, 25));
    layout.addBand(new LimitedBand(80, 40));
    layout.resizeStart();
    // The band without limits counts with its current height of 25. The sum is 113.
    EXPECT_EQ(layout.getMinimumHeight(), 5 + 30 + 25 + 40 + 2 * 4 + 5);
    EXPECT_EQ(layout.getMinimumWidth(), 120);
}
