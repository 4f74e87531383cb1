/*
 * Follows an edit mode that the pointer switches on in one component of a container at a time.
 * Each component logs its mode changes as words, and the container names the current one. The
 * tests move a pointer over a shown list and pump messages so that the delayed end of the mode can
 * run.
 */
#include <kt_gui/mouse/MouseEnterEditable.h>

#include <common/GuiTestSupport.h>
#include <gtest/gtest.h>

using namespace orvane_test;

namespace
{
struct Editable : juce::Component, kt::MouseEnterEditable
{
    // juce::Component is the first base, so it is already constructed when it is handed to the
    // second one.
    Editable() : kt::MouseEnterEditable(static_cast<juce::Component&>(*this)) {}
    void onMouseEnterEditMode(bool entering) override { modes.add(entering ? "edit" : "done"); }
    juce::StringArray modes;
};

struct List : juce::Component, kt::MouseEnterEditable::Container
{
    List()
    {
        addAndMakeVisible(first);
        addAndMakeVisible(second);
        first.setBounds(0, 0, 100, 30);
        second.setBounds(0, 40, 100, 30);
    }
    Editable first, second;
};
} // namespace

TEST(MouseEnterEditable, EditModeFollowsThePointerAndEndsHalfASecondAfterItLeaves)
{
    List list;
    OnScreen screen(list, 100, 70);
    screen.moveTo(list.first);
    EXPECT_TRUE(list.first.isInMouseEnterEditMode());

    // Straight onto another editable of the same container: the mode moves at once.
    screen.moveTo(list.second);
    EXPECT_EQ(list.first.modes.joinIntoString(" "), "edit done");
    EXPECT_TRUE(list.second.isInMouseEnterEditMode());

    // Leaving and coming back within the half second keeps the mode.
    screen.moveTo(list, {50, 35});
    screen.moveTo(list.second);
    // 600 ms is longer than the half second, so an end still pending from the short absence would
    // show up in the log.
    pumpFor(600);
    EXPECT_EQ(list.second.modes.joinIntoString(" "), "edit");

    screen.moveAway();
    EXPECT_TRUE(list.second.isInMouseEnterEditMode());
    ASSERT_TRUE(pumpUntil([&] { return !list.second.isInMouseEnterEditMode(); }, 2000));
    EXPECT_EQ(list.second.modes.joinIntoString(" "), "edit done");
    EXPECT_EQ(list.getCurrentEditable(), nullptr);
}

TEST(MouseEnterEditable, AnEditableDeletedInEditModeLeavesTheContainerClear)
{
    List list;
    auto* extra = new Editable();
    list.addAndMakeVisible(extra);
    extra->setBounds(0, 80, 100, 20);
    OnScreen screen(list, 100, 100);
    screen.moveTo(*extra);
    ASSERT_EQ(list.getCurrentEditable(), extra);
    // Adding a child does not give a juce::Component ownership of it, so the test deletes it,
    // while the pointer is still over it.
    delete extra;
    EXPECT_EQ(list.getCurrentEditable(), nullptr);
    screen.moveTo(list.first);
    EXPECT_TRUE(list.first.isInMouseEnterEditMode());
}
