/*
 * Checks the page stack and its sliding variant through their public calls: which events a push,
 * pop or focus change raises and in what order, who deletes a page, and what is visible during and
 * after a slide. The helper types note callbacks as words in a string list, so one string
 * comparison covers both the count and the order of events. The plain stack is driven without
 * animation and read at once. The sliding tests pump the message loop, look at the snapshots in
 * mid-slide, then wait until nothing animates before they check the real pages.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>
#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>

using namespace orvane_test;
using oc::StackComponent;

namespace
{
/** Records the stack's events as "content" and "focus". */
struct Recorder : StackComponent::Listener
{
    juce::StringArray events;
    void stackComponentContentChanged(StackComponent*) override { events.add("content"); }
    void stackComponentFocusChanged(StackComponent*) override { events.add("focus"); }
    // Returns the events since the last call and forgets them, so each expectation covers just the
    // step before it. Tests also call it with the result dropped, to discard the events of a setup
    // step.
    juce::String take()
    {
        auto s = events.joinIntoString(" ");
        events.clear();
        return s;
    }
};

// A page that writes its name to a shared log when the stack says it is about to close. The log is
// not owned and may be null, in which case the notice leaves no trace.
struct Page : oc::ListeningComponent
{
    Page(juce::StringArray* log = nullptr, juce::String n = {}) : closed(log), name(std::move(n)) {}
    void aboutToClose() override
    {
        if (closed != nullptr)
            closed->add(name);
    }
    juce::StringArray* closed;
    juce::String name;
};

// A controller in the role of a header bar. Its two callbacks fire for the stack given to
// setTargetStack, without a call to addListener by the test.
struct Header : StackComponent::Controller
{
    juce::StringArray events;
    void stackComponentContentChanged(StackComponent*) override { events.add("content"); }
    void stackComponentFocusChanged(StackComponent*) override { events.add("focus"); }
};
} // namespace

// Follows size and focus index through a series of pushes and pops. Each step starts from the
// state the one before left behind, so inserting or moving a step changes the expected strings
// after it.
TEST(Stack, EventsOfPushAndPop)
{
    StackComponent stack;
    stack.setSize(200, 100);
    Recorder recorder;
    stack.addListener(&recorder);
    // Were the recorder registered twice, the first real push would read "content content" instead
    // of "content".
    stack.addListener(&recorder); // at most once

    // A null page is ignored: no event, and the size stays 0.
    stack.push(nullptr, true, true, false);
    EXPECT_EQ(recorder.take(), "");
    EXPECT_EQ(stack.getStackSize(), 0);

    stack.push(new Page(), true, true, false);
    EXPECT_EQ(recorder.take(), "content"); // the focus index is already 0
    EXPECT_TRUE(stack.getStackFocusContent()->isVisible());

    // The new page takes index 1, so the focus moves from 0 to 1 and a focus event follows the
    // content event.
    stack.push(new Page(), true, true, false);
    EXPECT_EQ(recorder.take(), "content focus");
    // With the third argument false the page goes on top, but the focus stays on index 1 of now
    // three pages.
    stack.push(new Page(), true, false, false);
    EXPECT_EQ(recorder.take(), "content");
    EXPECT_EQ(stack.getStackFocusIndex(), 1);

    stack.pop(0, true, false);
    EXPECT_EQ(recorder.take(), "");

    // The focus already lies at size - 1 - n: no focus event.
    stack.pop(1, true, false);
    EXPECT_EQ(recorder.take(), "content");

    stack.push(new Page(), true, true, false);
    recorder.take();
    // Three pages with the focus on 2: the focus first goes to 3 - 1 - 1 = 1, then the page is
    // removed. By default the focus event therefore comes before the content event.
    stack.pop(1, true, false);
    EXPECT_EQ(recorder.take(), "focus content");

    stack.push(new Page(), true, true, false);
    recorder.take();
    // The same pop as before, with the order of its two events reversed. The setting stays in
    // force for the rest of this test.
    stack.setPopAutoFocusOrder(StackComponent::focusAfterRemoval);
    stack.pop(1, true, false);
    EXPECT_EQ(recorder.take(), "content focus");

    // Ten is more than the two pages left, so the pop takes both. As it was told not to move the
    // focus, the index stays 1 although no page is there.
    stack.pop(10, false, false);
    EXPECT_EQ(recorder.take(), "content");
    EXPECT_EQ(stack.getStackSize(), 0);
    EXPECT_EQ(stack.getStackFocusIndex(), 1); // left where it was

    StackComponent emptyStack;
    Recorder quiet;
    emptyStack.addListener(&quiet);
    // Nothing can be removed from an empty stack, so even a pop that asks for focus and animation
    // stays silent.
    emptyStack.pop(3, true, true);
    EXPECT_EQ(quiet.take(), "");

    // After a clear with the focus above 0, pushing a root is a focus change.
    stack.push(new Page(), true, true, false);
    EXPECT_EQ(recorder.take(), "content focus");
    EXPECT_EQ(stack.getStackFocusIndex(), 0);
    // The recorder is declared after the stack and so is destroyed before it; removing it here
    // ends the registration while both still exist.
    stack.removeListener(&recorder);
}

// The second argument of push decides ownership: true lets the stack delete the page on removal,
// false leaves it to the caller.
TEST(Stack, PopDeletesOnlyFlaggedPages)
{
    StackComponent stack;
    Page kept;
    // A safe pointer turns null when its component is deleted, which lets the test see the
    // deletion without touching freed memory.
    juce::Component::SafePointer<juce::Component> flagged(new Page());
    stack.push(&kept, false, true, false);
    stack.push(flagged.getComponent(), true, true, false);
    EXPECT_TRUE(StackComponent::shouldContentComponentBeDeleted(flagged));
    EXPECT_FALSE(StackComponent::shouldContentComponentBeDeleted(&kept));
    EXPECT_FALSE(StackComponent::shouldContentComponentBeDeleted(nullptr));

    stack.pop(1, true, false);
    EXPECT_EQ(flagged.getComponent(), nullptr);
    stack.clearStack(false);
    // The page was detached but not deleted: it is a local variable here, and a delete by the
    // stack would be undefined behaviour.
    EXPECT_EQ(kept.getParentComponent(), nullptr);
    stack.push(&kept, false, true, false); // the survivor can come back
    EXPECT_EQ(stack.getContentComponentAtIndex(0), &kept);
    // The local page is destroyed before the stack, so it is taken out first.
    stack.clearStack(false);
}

// The stack must not keep a dangling pointer when someone else deletes a page that it does not
// own. The slot itself stays: the size is still 2, index 1 reads as null, and a pop of one brings
// the size to 1.
TEST(Stack, APageDeletedElsewhereReadsAsAbsent)
{
    StackComponent stack;
    auto* page = new Page();
    stack.push(new Page(), true, true, false);
    stack.push(page, false, true, false);
    delete page;
    EXPECT_EQ(stack.getContentComponentAtIndex(1), nullptr);
    EXPECT_EQ(stack.getStackFocusContent(), nullptr);
    // Indices past the end and below zero give the same null as a deleted page, so a null does not
    // tell a caller which case it met.
    EXPECT_EQ(stack.getContentComponentAtIndex(5), nullptr);
    EXPECT_EQ(stack.getContentComponentAtIndex(-1), nullptr);
    stack.pop(1, true, false);
    EXPECT_EQ(stack.getStackSize(), 1);
}

TEST(Stack, FocusAndLayoutShowOnlyTheFocusedPage)
{
    StackComponent stack;
    stack.setSize(300, 200);
    Page* pages[3];
    for (auto*& p : pages)
    {
        p = new Page();
        stack.push(p, true, true, false);
    }
    // Three focusing pushes left the focus on 2, so -2 leads to 0. The next step would lead to -1
    // and is ignored rather than clamped or wrapped.
    stack.setStackFocusRelative(-2, false);
    EXPECT_EQ(stack.getStackFocusIndex(), 0);
    stack.setStackFocusRelative(-1, false); // outside the stack: nothing
    EXPECT_EQ(stack.getStackFocusIndex(), 0);
    stack.setStackFocusContent(pages[1], false);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pages[i]->isVisible(), i == 1);
        // Hidden pages are expected to have the full bounds too, not just the visible one.
        EXPECT_EQ(pages[i]->getBounds(), stack.getLocalBounds());
    }
    stack.setStackFocusToTop(false);
    EXPECT_EQ(stack.getStackFocusContent(), pages[2]);
    EXPECT_EQ(StackComponent::findForContent(pages[2]), &stack);
    // The lookup finds the stack that holds a component as a page; the stack itself is nobody's
    // page.
    EXPECT_EQ(StackComponent::findForContent(&stack), nullptr);

    // The pages above the given one go first: three pages shrink to one, then the new page makes
    // two and takes the focus at index 1. The pointers in pages[1] and pages[2] must not be used
    // from here on.
    stack.pushAfterExisting(pages[0], new Page(), true, false, true);
    EXPECT_EQ(stack.getStackSize(), 2);
    EXPECT_EQ(stack.getStackFocusIndex(), 1);
}

TEST(Stack, ListeningPagesCloseBottomToTop)
{
    // Declared before the stack, so it outlives the pages that hold its address.
    juce::StringArray closed;
    StackComponent stack;
    stack.push(new Page(&closed, "root"), true, true, false);
    stack.push(new juce::Component(), true, true, false); // not listening: skipped
    stack.push(new Page(&closed, "detail"), true, true, false);
    stack.aboutToClearStack();
    EXPECT_EQ(closed.joinIntoString(" "), "root detail");

    juce::Component plain;
    // Neither a component that does not listen nor a null pointer adds a notice, so the log keeps
    // its two names.
    stack.aboutToCloseComponent(&plain);
    stack.aboutToCloseComponent(nullptr);
    EXPECT_EQ(closed.size(), 2);
}

TEST(Stack, ControllerFollowsOneStack)
{
    Header header;
    // Held by pointer so that the stack can be destroyed while the controller lives on.
    auto stack = std::make_unique<StackComponent>();
    header.setTargetStack(stack.get());
    // Taking a target reports content and focus once, so that a header can draw the present state.
    // Setting the same target again reports nothing.
    EXPECT_EQ(header.events.joinIntoString(" "), "content focus");
    header.events.clear();
    header.setTargetStack(stack.get());
    EXPECT_TRUE(header.events.isEmpty());

    stack->push(new Page(), true, true, false);
    stack->push(new Page(), true, true, false);
    // The first push raises content alone, as the focus index is already 0; the second moves it to
    // 1 and adds focus.
    EXPECT_EQ(header.events.joinIntoString(" "), "content content focus");
    header.events.clear();
    header.refreshFocus();
    EXPECT_EQ(header.events.joinIntoString(" "), "focus");

    // The controller has to notice the end of its target and read as null afterwards.
    stack.reset();
    EXPECT_EQ(header.getTargetStack(), nullptr);
}

namespace
{
/** The animator's snapshots that stand in for pages during a slide. */
juce::Array<juce::Component*> proxiesIn(oc::SlidingStackComponent& stack)
{
    // A snapshot is a visible child that the stack does not know as a page, for which
    // indexOfContentComponent is negative. The result is in child order, which says nothing about
    // left and right.
    juce::Array<juce::Component*> proxies;
    for (auto* child : stack.getChildren())
        if (stack.indexOfContentComponent(child) < 0 && child->isVisible())
            proxies.add(child);
    return proxies;
}

struct SlidingFixture : ::testing::Test
{
    SlidingFixture() { stack.setSize(300, 200); }
    ~SlidingFixture() override
    {
        // This body runs before the stack member is destroyed, so a slide still running gets time
        // to end and does not reach into the next test.
        pumpUntil([] { return !isAnythingAnimating(); });
    }
    oc::SlidingStackComponent stack;
};
} // namespace

TEST_F(SlidingFixture, DeeperPagesComeInFromTheRightAndGoingBackSlidesTheOtherWay)
{
    auto* root = new Page();
    auto* detail = new Page();
    stack.push(root, true, true, false);
    stack.push(detail, true, false, false);
    EXPECT_EQ(detail->getBounds(), juce::Rectangle<int>(300, 0, 300, 200)); // waits off to the right

    stack.setStackFocusIndex(1, true);
    // Two snapshots alone do not prove movement, so the wait also asks that the first has left x =
    // 0.
    ASSERT_TRUE(pumpUntil([&] { return proxiesIn(stack).size() == 2 && proxiesIn(stack)[0]->getX() != 0; }));
    pumpFor(100);
    auto proxies = proxiesIn(stack);
    ASSERT_EQ(proxies.size(), 2);
    // The leaving page is told by its position: it moves from 0 to the left, while the coming one
    // moves from 300 towards 0 and so always has the larger x.
    const auto leaving = proxies[0]->getX() < proxies[1]->getX() ? proxies[0] : proxies[1];
    const auto coming = leaving == proxies[0] ? proxies[1] : proxies[0];
    EXPECT_LT(leaving->getX(), 0);
    EXPECT_GT(coming->getX(), 0);
    EXPECT_LT(coming->getX(), 300);

    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->getBounds(), stack.getLocalBounds());
    EXPECT_FALSE(root->isVisible());

    // Back: the detail page leaves to the right, the root comes in from the left.
    stack.setStackFocusIndex(0, true);
    // The slide must still be running after this pause, because both snapshots are looked for
    // next.
    pumpFor(120);
    proxies = proxiesIn(stack);
    ASSERT_EQ(proxies.size(), 2);
    EXPECT_TRUE(proxies[0]->getX() > 0 || proxies[1]->getX() > 0);
    EXPECT_TRUE(proxies[0]->getX() < 0 || proxies[1]->getX() < 0);
    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(detail->isVisible());
}

TEST_F(SlidingFixture, AnAnimatedPopDeletesThePageAtOnceWhileItsSnapshotSlidesAway)
{
    stack.push(new Page(), true, true, false);
    juce::Component::SafePointer<juce::Component> detail(new Page());
    stack.push(detail.getComponent(), true, true, true);
    pumpFor(60); // mid-slide
    // The pop arrives while the slide of the push is still running, so one animation has to take
    // over from the other.
    stack.pop(1, true, true);
    EXPECT_EQ(detail.getComponent(), nullptr);
    EXPECT_FALSE(proxiesIn(stack).isEmpty()); // the look of the leaving page is still on screen
    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
    EXPECT_TRUE(stack.getStackFocusContent()->isVisible());
}

TEST_F(SlidingFixture, APushDuringASlideEndsOnTheNewestPage)
{
    auto* root = new Page();
    auto* second = new Page();
    auto* third = new Page();
    stack.push(root, true, true, false);
    stack.push(second, true, true, true);
    pumpFor(80);
    // The second page has not finished coming in when the third is pushed. Only the third may be
    // visible in the end, and no snapshot may be left over.
    stack.push(third, true, true, true);
    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
    EXPECT_EQ(stack.getStackFocusIndex(), 2);
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->getBounds(), stack.getLocalBounds());
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(proxiesIn(stack).isEmpty());
}

TEST(SlidingStack, DestroyedMidSlideLeavesNothingBehind)
{
    juce::Component::SafePointer<juce::Component> page;
    {
        // The inner scope destroys the stack in mid-slide. Its page must go with it, and an
        // animation left running would make the last wait fail.
        oc::SlidingStackComponent stack;
        stack.setSize(300, 200);
        stack.push(new Page(), true, true, false);
        page = new Page();
        stack.push(page.getComponent(), true, true, true);
        pumpFor(50);
    }
    EXPECT_EQ(page.getComponent(), nullptr);
    EXPECT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
}

namespace
{
// A page of one flat colour, so a single pixel tells which page is drawn and whether it is drawn
// at full strength.
struct PaintedPage : Page
{
    explicit PaintedPage(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour;
};
} // namespace

// Both cases let a page slide away, bring it back without animation and check that nothing of the
// slide clings to it. In the first the root slid away under the push; in the second the kept page
// did so in its own pop.
TEST_F(SlidingFixture, APageShownAgainAfterSlidingAwayIsOpaque)
{
    struct Case
    {
        const char* name;
        bool popToRootAtOnce; // else: pop the kept page with a slide and push it again at once
    };
    for (const auto& c : {Case{"root popped to at once", true}, Case{"kept page pushed again", false}})
    {
        SCOPED_TRACE(c.name);
        oc::SlidingStackComponent slides;
        slides.setSize(300, 200);
        auto* root = new PaintedPage(juce::Colours::red);
        PaintedPage kept(juce::Colours::blue);
        slides.push(root, true, true, false);
        slides.push(&kept, false, true, true);
        ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));

        juce::Component* shown = root;
        if (c.popToRootAtOnce)
            slides.pop(1, true, false);
        else
        {
            slides.pop(1, true, true);
            ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
            slides.push(&kept, false, true, false);
            shown = &kept;
        }
        ASSERT_EQ(slides.getStackFocusContent(), shown);
        EXPECT_EQ(shown->getAlpha(), 1.0f);
        // The pixel lies in the middle of the 300 by 200 stack. A page left partly transparent
        // would blend with what is behind it and miss its exact colour.
        EXPECT_EQ(snapshot(slides).getPixelAt(150, 100), static_cast<PaintedPage*>(shown)->colour);
        // The kept page is a local declared after the stack, so it is taken out before it is
        // destroyed.
        slides.clearStack(false);
    }
}
