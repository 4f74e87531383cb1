#include <kt_gui/layout/ResizableLayout.h>
#include <kt_gui/layout/TopLevelConstrainer.h>

#include <common/GuiTestSupport.h>
#include <gtest/gtest.h>

using namespace orvane_test;
using L = kt::ResizableLayout;

namespace
{
struct LimitedChild : juce::Component, kt::ResizableChild
{
    LimitedChild(int minW, int minH)
    {
        setMinimumWidth(minW);
        setMinimumHeight(minH);
    }
    void resizeStart() override { ++resizeStarts; }
    int resizeStarts = 0;
};

/** An owner 200 × 100 whose children are placed before the layout records them. */
struct Owner : juce::Component
{
    Owner() : layout(this) { setSize(200, 100); }
    juce::Component* child(juce::Rectangle<int> bounds, juce::Component* c = nullptr)
    {
        if (c == nullptr)
        {
            owned.push_back(std::make_unique<juce::Component>());
            c = owned.back().get();
        }
        addAndMakeVisible(c);
        c->setBounds(bounds);
        return c;
    }
    std::vector<std::unique_ptr<juce::Component>> owned;
    kt::ResizableLayout layout;
};
} // namespace

TEST(ResizableLayout, ChildrenFollowTheirAnchorsWhenTheOwnerIsResized)
{
    struct Case
    {
        juce::Rectangle<int> start;
        juce::Point<int> topLeft, bottomRight;
        int style;
        juce::Rectangle<int> at400x300;
    };
    const Case cases[] = {
        // Kept at the top left, size unchanged.
        {{10, 10, 50, 20}, L::anchorTopLeft, L::anchorNone, 0, {10, 10, 50, 20}},
        // Stretched across: margins 10 left and right kept.
        {{10, 10, 180, 20}, L::anchorTopLeft, L::anchorTopRight, 0, {10, 10, 380, 20}},
        // Kept at the bottom right corner.
        {{150, 70, 40, 20}, L::anchorBottomRight, L::anchorNone, 0, {350, 270, 40, 20}},
        // Fills the whole owner minus a margin of 5.
        {{5, 5, 190, 90}, L::anchorTopLeft, L::anchorBottomRight, 0, {5, 5, 390, 290}},
        // Right half stretching both ways.
        {{100, 0, 100, 100}, L::anchorTopCenter, L::anchorBottomRight, 0, {200, 0, 200, 300}},
        // Aspect 2:1 in an area 390 × 295: limited by the width, centred vertically.
        {{5, 5, 190, 95}, L::anchorTopLeft, L::anchorBottomRight, 1, {5, 5 + (295 - 195) / 2, 390, 195}},
        // Aspect 1:2 in an area 245 × 290 (right margin -150): limited by the height, centred across.
        {{5, 5, 45, 90}, L::anchorTopLeft, L::anchorBottomRight, 1, {5 + (245 - 145) / 2, 5, 145, 290}},
        // Any other style leaves the component alone.
        {{10, 10, 50, 20}, L::anchorTopLeft, L::anchorBottomRight, 7, {10, 10, 50, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start.toString() + " style " + juce::String(c.style));
        Owner owner;
        auto* child = owner.child(c.start);
        owner.layout.addToLayout(child, c.topLeft, c.bottomRight, c.style);
        ASSERT_TRUE(pumpUntil([&] { return owner.layout.isLayoutActive(); }));
        owner.setSize(400, 300);
        EXPECT_EQ(child->getBounds(), c.at400x300);
        owner.setSize(200, 100);
        EXPECT_EQ(child->getBounds(), c.start);
    }
}

TEST(ResizableLayout, NothingMovesBeforeActivationAndMovesByOthersAreRecorded)
{
    Owner owner;
    auto* child = owner.child({10, 10, 50, 20});
    owner.layout.addToLayout(child, L::anchorTopLeft, L::anchorBottomRight);
    owner.setSize(300, 100);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(10, 10, 50, 20));

    owner.layout.activateLayout(true); // records the margins for 300 × 100
    owner.setSize(400, 100);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(10, 10, 150, 20));

    child->setBounds(20, 10, 100, 20); // moved by someone else: margins 20 left, 280 right
    owner.setSize(500, 100);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(20, 10, 200, 20));

    owner.layout.removeFromLayout(child);
    owner.setSize(600, 100);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(20, 10, 200, 20));
}

TEST(ResizableLayout, DeletedChildLeavesTheLayout)
{
    Owner owner;
    auto* kept = owner.child({0, 0, 10, 10});
    auto gone = std::make_unique<juce::Component>();
    owner.child({0, 0, 10, 10}, gone.get());
    owner.layout.addToLayout(kept, L::anchorTopLeft, L::anchorBottomRight);
    owner.layout.addToLayout(gone.get(), L::anchorTopLeft, L::anchorBottomRight);
    owner.layout.activateLayout(true);
    gone.reset();
    owner.setSize(300, 200);
    EXPECT_EQ(kept->getBounds(), juce::Rectangle<int>(0, 0, 110, 110));
}

TEST(ResizableLayout, MinimumSizeComesFromTheChildrenAndReachesTheWindow)
{
    Owner owner;
    LimitedChild wide(150, 30), tall(20, 90);
    // Stretches across the left half, margins 10 and -10: 150 + 20 wide needs an owner of 340.
    owner.child({10, 10, 80, 20}, &wide);
    owner.layout.addToLayout(&wide, L::anchorTopLeft, L::anchorTopCenter);
    // Stretches from the middle to the bottom, margins 0 and -10: 90 + 10 high needs an owner of 200.
    owner.child({150, 50, 20, 40}, &tall);
    owner.layout.addToLayout(&tall, L::anchorMidLeft, L::anchorBottomLeft);

    owner.layout.resizeStart(); // runs the pending recording first
    EXPECT_EQ(wide.resizeStarts, 1);
    EXPECT_EQ(owner.layout.getMinimumWidth(), (150 + 10 + 10) * 100 / 50);
    EXPECT_EQ(owner.layout.getMinimumHeight(), (90 + 0 + 10) * 100 / 50);

    juce::ResizableWindow window("constrained", true);
    kt::TopLevelConstrainer constrainer(owner.layout);
    constrainer.setAsConstrainerFor(window);
    ASSERT_EQ(window.getConstrainer(), &constrainer.getConstrainer());
    window.getConstrainer()->resizeStart();
    EXPECT_EQ(wide.resizeStarts, 2);
    EXPECT_EQ(window.getConstrainer()->getMinimumWidth(), 340);
    EXPECT_EQ(window.getConstrainer()->getMinimumHeight(), 200);
}

TEST(ResizableLayout, BoundsOfChildrenIsTheirUnion)
{
    Owner owner;
    EXPECT_TRUE(L::calcBoundsOfChildren(&owner).isEmpty());
    owner.child({10, 20, 30, 40});
    owner.child({50, 5, 10, 10});
    EXPECT_EQ(L::calcBoundsOfChildren(&owner), juce::Rectangle<int>(10, 5, 50, 55));
}
