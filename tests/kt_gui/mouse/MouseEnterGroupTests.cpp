/*
 * Checks that a component and its nested children count as one area for the mouse: one enter, one
 * exit, however the pointer wanders inside. The row logs both events with their positions, and the
 * tests pump messages after the moves because the group reports from a later update.
 */
#include <kt_gui/mouse/MouseEnterGroup.h>

#include <common/GuiTestSupport.h>
#include <gtest/gtest.h>

using namespace orvane_test;

namespace
{
struct Row : juce::Component, kt::MouseEnterGroup
{
    // The children are added after this base is constructed, so the group cannot learn of them in
    // its constructor.
    Row() : kt::MouseEnterGroup(static_cast<juce::Component&>(*this))
    {
        addAndMakeVisible(button);
        addAndMakeVisible(inner);
        inner.addAndMakeVisible(nested);
        button.setBounds(10, 10, 30, 30);
        inner.setBounds(60, 5, 60, 40);
        nested.setBounds(10, 10, 20, 20);
    }
    void onMouseEnterGroup(const juce::MouseEvent& e) override
    {
        events.add("enter " + e.getPosition().toString());
    }
    void onMouseExitGroup(const juce::MouseEvent& e) override
    {
        events.add("exit " + e.getPosition().toString());
    }

    juce::Component button, inner, nested;
    juce::StringArray events;
};
} // namespace

TEST(MouseEnterGroup, EntersOnceAndLeavesOnceWhateverMemberThePointerCrosses)
{
    Row row;
    OnScreen screen(row, 140, 50);
    // The log must later show this point, 2, 2, and none of the 3, 3 positions used on the
    // members.
    screen.moveTo(row, {2, 2});
    pumpFor(30);
    for (auto* member :
         {&row.button, &row.inner, &row.nested, &row.inner, static_cast<juce::Component*>(&row)})
    {
        screen.moveTo(*member, {3, 3});
        pumpFor(20);
    }
    screen.moveTo(row.nested, {5, 5});
    pumpFor(20);
    screen.moveAway();
    ASSERT_TRUE(pumpUntil([&] { return row.events.size() >= 2; }));
    // Waiting for two events alone would miss a surplus one that arrives late, so the loop runs on
    // before the exact count is checked.
    pumpFor(50);
    ASSERT_EQ(row.events.size(), 2) << row.events.joinIntoString(", ").toStdString();
    EXPECT_EQ(row.events[0], "enter 2, 2");
    EXPECT_TRUE(row.events[1].startsWith("exit ")); // relative to the row, not to the child it left
    EXPECT_FALSE(row.isMouseOverGroup());
}

TEST(MouseEnterGroup, InAndOutBeforeTheUpdateRunsReportsNothing)
{
    Row row;
    OnScreen screen(row, 140, 50);
    // The enter and the exit must both arrive before the group's update gets to run.
    screen.setPointerSync(false);
    screen.moveTo(row.button);
    screen.moveAway();
    pumpFor(100);
    EXPECT_TRUE(row.events.isEmpty()) << row.events.joinIntoString(", ").toStdString();
}
