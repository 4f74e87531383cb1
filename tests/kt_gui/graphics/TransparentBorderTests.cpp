/*
 * Checks a helper that keeps an opaque backing component directly behind another component, inset
 * by a border. The tests move, hide, fade, reorder and reparent the component through ordinary
 * JUCE calls and expect the backing to follow with no further call to the border. Two special
 * borders work without a backing and switch the component's own opacity flag instead. Deleting the
 * component, the backing or the border must leave the others usable.
 */
#include <kt_gui/graphics/TransparentBorder.h>

#include <gtest/gtest.h>

namespace
{
// Places shadowed between two siblings, so that a backing added at either end of the child list
// would fail the index checks.
struct Parent : juce::Component
{
    Parent()
    {
        setSize(300, 200);
        addAndMakeVisible(before);
        addAndMakeVisible(shadowed);
        addAndMakeVisible(after);
        shadowed.setBounds(20, 30, 100, 80);
    }
    juce::Component before, shadowed, after;
};

// Gives -1 when c is not a child of parent. Higher indices are nearer the front, so "directly
// behind" means one index lower.
int indexIn(juce::Component& parent, juce::Component* c)
{
    return parent.getIndexOfChildComponent(c);
}
} // namespace

TEST(TransparentBorder, SpecialBordersCreateNoBacking)
{
    Parent parent;
    kt::TransparentBorder border;
    border.setComponent(&parent.shadowed, kt::TransparentBorder::fullyTransparent);
    EXPECT_EQ(border.getBacking(), nullptr);
    EXPECT_FALSE(border.isAttached());
    EXPECT_FALSE(parent.shadowed.isOpaque());
    EXPECT_EQ(parent.getNumChildComponents(), 3);

    // Called again on the same component, so this also covers switching from one special border to
    // the other.
    border.setComponent(&parent.shadowed, kt::TransparentBorder::fullyOpaque);
    EXPECT_EQ(border.getBacking(), nullptr);
    EXPECT_FALSE(border.isAttached());
    EXPECT_TRUE(parent.shadowed.isOpaque());

    // Without a backing the component itself is opaque exactly while fully opaque.
    border.setAlpha(0.5f);
    EXPECT_FALSE(parent.shadowed.isOpaque());
    border.setAlpha(1.0f);
    EXPECT_TRUE(parent.shadowed.isOpaque());
}

TEST(TransparentBorder, BackingFollowsTheComponentAndStaysDirectlyBehind)
{
    Parent parent;
    {
        kt::TransparentBorder border;
        border.setComponent(&parent.shadowed, juce::BorderSize<int>(1, 2, 3, 4));
        auto* backing = border.getBacking();
        ASSERT_NE(backing, nullptr);
        EXPECT_TRUE(border.isAttached());
        EXPECT_TRUE(backing->isOpaque());
        EXPECT_EQ(backing->getParentComponent(), &parent);
        EXPECT_EQ(indexIn(parent, backing) + 1, indexIn(parent, &parent.shadowed));
        // BorderSize takes top, left, bottom, right: x = 20 + 2, y = 30 + 1, width = 100 - 2 - 4
        // and height = 80 - 1 - 3.
        EXPECT_EQ(backing->getBounds(), juce::Rectangle<int>(22, 31, 94, 76));
        EXPECT_TRUE(backing->isVisible());

        parent.shadowed.setBounds(50, 60, 40, 30);
        EXPECT_EQ(backing->getBounds(), juce::Rectangle<int>(52, 61, 34, 26));

        parent.shadowed.setVisible(false);
        EXPECT_FALSE(backing->isVisible());
        parent.shadowed.setVisible(true);
        EXPECT_TRUE(backing->isVisible());

        // Shown only while fully opaque.
        border.setAlpha(0.5f);
        EXPECT_FALSE(backing->isVisible());
        border.setAlpha(1.0f);
        EXPECT_TRUE(backing->isVisible());

        // Reordering the parent's children keeps the backing directly behind.
        parent.shadowed.toFront(false);
        EXPECT_EQ(indexIn(parent, backing) + 1, indexIn(parent, &parent.shadowed));
        parent.shadowed.toBack();
        EXPECT_EQ(indexIn(parent, backing) + 1, indexIn(parent, &parent.shadowed));
        // Puts after just below shadowed, in the backing's place, so the backing has to move up
        // again although shadowed itself was not reordered.
        parent.after.toBehind(&parent.shadowed);
        EXPECT_EQ(indexIn(parent, backing) + 1, indexIn(parent, &parent.shadowed));

        // A new parent takes the backing along.
        juce::Component other;
        juce::Component sibling;
        other.addAndMakeVisible(sibling);
        other.addAndMakeVisible(parent.shadowed);
        EXPECT_EQ(backing->getParentComponent(), &other);
        EXPECT_EQ(indexIn(other, backing) + 1, indexIn(other, &parent.shadowed));
        EXPECT_EQ(indexIn(parent, backing), -1);
        // Brings shadowed back before other goes out of scope, and checks that the backing returns
        // with it.
        parent.addAndMakeVisible(parent.shadowed);
        EXPECT_EQ(backing->getParentComponent(), &parent);
        EXPECT_EQ(indexIn(parent, backing) + 1, indexIn(parent, &parent.shadowed));
    }
    // Destruction takes the backing away.
    EXPECT_EQ(parent.getNumChildComponents(), 3);
}

TEST(TransparentBorder, DeletionOfTheComponentOrTheBackingDetaches)
{
    Parent parent;
    // Declared outside the inner block so that the border outlives the component it is attached
    // to.
    kt::TransparentBorder border;
    {
        juce::Component doomed;
        parent.addAndMakeVisible(doomed);
        border.setComponent(&doomed, juce::BorderSize<int>(2));
        ASSERT_TRUE(border.isAttached());
        // Three original children, doomed and its backing; both extra ones must be gone after the
        // block.
        EXPECT_EQ(parent.getNumChildComponents(), 5);
    }
    EXPECT_FALSE(border.isAttached());
    EXPECT_EQ(parent.getNumChildComponents(), 3);

    border.setComponent(&parent.shadowed, juce::BorderSize<int>(2));
    ASSERT_TRUE(border.isAttached());
    delete border.getBacking(); // as a parent deleting all its children would
    EXPECT_FALSE(border.isAttached());
    // Neither call has an expectation of its own: moving and reordering must simply complete while
    // the border outlives its deleted backing.
    parent.shadowed.setBounds(0, 0, 10, 10);
    parent.shadowed.toFront(false);
}
