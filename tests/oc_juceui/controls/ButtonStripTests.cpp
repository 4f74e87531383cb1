/*
 * Checks how a button strip sizes and places its items, how it passes mouse hover on to them, and
 * how a window uses strips in its title bar. Items enter through addItem, which takes the same
 * object twice, as strip item and as component; setting the strip's size then places them. The
 * window tests record button callbacks that arrive through the message loop, and compare the
 * native window's style flags with the requested buttons.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/ButtonStrip.h>

using namespace orvane_test;

namespace
{
/** A text entry of a given width, whatever its font. */
struct FixedEntry : oc::ButtonStripLabelButton
{
    explicit FixedEntry(int w) : oc::ButtonStripLabelButton("entry", {}), width(w) {}
    // Ignores the first two arguments and reports the fixed width, so the expected positions in
    // the table do not depend on font metrics.
    bool getItemSize(int, bool, int& size) override
    {
        size = width;
        return true;
    }
    int width;
};

enum Kind
{
    entry60,
    separatorLine,
    spacer,
    icon,
    titlebar
};

// Builds a fresh component for one table entry; the caller owns it. The empty result is reached
// only for a value outside the enum.
std::unique_ptr<juce::Component> make(Kind kind)
{
    switch (kind)
    {
        case entry60:
            return std::make_unique<FixedEntry>(60);
        case separatorLine:
            return std::make_unique<oc::VerticalSeparator>(true);
        case spacer:
            return std::make_unique<oc::VerticalSeparator>(false);
        case icon:
            return std::make_unique<oc::ButtonStripAnimatedButton>();
        case titlebar:
            return std::make_unique<oc::ButtonStripTitlebarButton>("Close Button", 0, 0);
    }
    return {};
}
} // namespace

TEST(ButtonStrip, LaysItemsFromTheLeftSizedByTheStripsHeight)
{
    struct Case
    {
        int height, gap;
        std::vector<Kind> kinds;
        std::vector<juce::Rectangle<int>> expected;
        int preferredWidth;
    };
    // Positions add up widths and gaps, with no gap after the last item. In the first row the
    // entry ends at 60, so the line starts at 60 + 16 = 76; it is 20 wide, half the height, and
    // sits at y = (40 - 20) / 2 = 10. The icon is as wide as the strip is high and starts at 76 +
    // 20 + 16 = 112, giving 152 in total. A spacer takes a quarter of the height, rounded down: 30
    // / 4 = 7.
    const Case table[] = {
        {40, 16, {entry60, separatorLine, icon}, {{0, 0, 60, 40}, {76, 10, 20, 20}, {112, 0, 40, 40}}, 152},
        {30, 8, {spacer}, {{0, 11, 7, 7}}, 7},
        {14, 8, {titlebar, titlebar, titlebar}, {{0, 0, 14, 14}, {22, 0, 14, 14}, {44, 0, 14, 14}}, 58},
        {28, 16, {icon, spacer, icon}, {{0, 0, 28, 28}, {44, 10, 7, 7}, {67, 0, 28, 28}}, 95},
    };
    for (const auto& c : table)
    {
        oc::ButtonStrip strip(c.gap);
        std::vector<std::unique_ptr<juce::Component>> items;
        for (auto kind : c.kinds)
        {
            items.push_back(make(kind));
            // The factory returns plain components, so the strip's item interface has to be found
            // by a cast across the class hierarchy.
            strip.addItem(dynamic_cast<oc::ButtonStrip::IButtonStripItemComponent*>(items.back().get()),
                          items.back().get());
        }
        EXPECT_EQ(strip.getPreferedWidth(c.height), c.preferredWidth);
        strip.setSize(300, c.height);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->getBounds(), c.expected[i]) << "height " << c.height << " item " << i;
        // The components are declared after the strip and so die before it; clearing first keeps
        // the strip from holding pointers to deleted items.
        strip.clearAllItems();
    }
}

TEST(ButtonStrip, AStripWithoutRoomOrItemsPlacesNothing)
{
    oc::ButtonStrip strip(8);
    EXPECT_EQ(strip.getPreferedWidth(30), 0);
    oc::ButtonStripAnimatedButton button;
    // Odd bounds that no layout would produce, so an unwanted placement at width 0 shows up as a
    // change.
    button.setBounds(5, 5, 3, 3);
    strip.addItem(&button, &button);
    strip.setSize(0, 30);
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(5, 5, 3, 3));
    strip.clearAllItems();
}

TEST(ButtonStrip, ItemsHearTheMouseEnterAndLeaveTheWholeStripOnce)
{
    oc::ButtonStrip strip(8);
    oc::ButtonStripTitlebarButton close("Close Button", 0, 0), none("Switch Window Button", 1, 4);
    oc::ButtonStripAnimatedButton icon;
    // Records each group hover change before passing it on to the base class, so a repeated
    // notification would show as an extra word.
    struct Counting : oc::ButtonStripLabelButton
    {
        Counting() : oc::ButtonStripLabelButton("Radios", {}) {}
        void onMouseIsOverGroupChanged(bool isOver) override
        {
            changes.add(isOver ? "in" : "out");
            oc::ButtonStripLabelButton::onMouseIsOverGroupChanged(isOver);
        }
        juce::StringArray changes;
    } entry;
    for (auto* item :
         std::initializer_list<oc::ButtonStrip::IButtonStripItemComponent*>{&close, &none, &icon, &entry})
        strip.addItem(item, dynamic_cast<juce::Component*>(item));

    close.setOutlineColour(juce::Colours::grey);
    OnScreen screen(strip, strip.getPreferedWidth(20), 20);
    // Adds near-black pixels to visible ones, so a glyph raises the sum whether it covers the
    // button's background or paints where nothing was. It takes new snapshots on each call.
    const auto glyphPixels = [&]
    { return countPixels(snapshot(close), juce::Colours::black, 200) + countVisiblePixels(snapshot(close)); };
    const auto without = glyphPixels();

    // Crosses the items and comes back over two of them. Moving from item to item must not count
    // as leaving the strip, so the entry may record a single "in" for the whole tour.
    for (auto* c : std::initializer_list<juce::Component*>{&close, &none, &icon, &entry, &icon, &close})
    {
        screen.moveTo(*c);
        pumpFor(20);
    }
    ASSERT_TRUE(pumpUntil([&] { return close.isMouseOverGroup(); }));
    EXPECT_TRUE(icon.isMouseOverGroup());
    EXPECT_GT(glyphPixels(), without); // the cross shows while the pointer is over the strip
    // Taken while the pointer is over the strip and compared again after it has left; equal counts
    // mean that hovering changed nothing for this button.
    const auto noneWithout = countVisiblePixels(snapshot(none));

    screen.moveAway();
    ASSERT_TRUE(pumpUntil([&] { return !close.isMouseOverGroup(); }));
    // Leaves time for a late second "out" to arrive before the record is compared.
    pumpFor(50);
    EXPECT_EQ(entry.changes.joinIntoString(" "), "in out");
    EXPECT_EQ(countVisiblePixels(snapshot(none)), noneWithout); // kind 4 never shows a glyph
    EXPECT_EQ(glyphPixels(), without);
    strip.clearAllItems();
}

#include <oc_juceui/controls/ButtonStripWindow.h>

namespace
{
// Replaces the window's button actions with a log, so a click on close or minimise leaves the test
// window as it is.
struct TestWindow : oc::ButtonStripWindow
{
    TestWindow() : oc::ButtonStripWindow("Orvane", juce::Colours::white, 7, false) { setTitleBarHeight(40); }
    void closeButtonPressed() override { pressed.add("close"); }
    void minimiseButtonPressed() override { pressed.add("minimise"); }
    void maximiseButtonPressed() override { pressed.add("maximise"); }
    void switchWindowButtonPressed() override { pressed.add("switch"); }
    juce::StringArray pressed;
};
} // namespace

TEST(ButtonStripWindow, WindowButtonsLiveInTheLeftStripAndCallTheWindow)
{
    // Declared before the window, so the buttons outlive it.
    oc::ButtonStripTitlebarButton close("Close Button", 0, 0), minimise("Minimize Button", 0, 1),
        maximise("Maximize Button", 0, 2), switcher("Switch Window Button", 1, 4);
    oc::ButtonStripAnimatedButton other;
    TestWindow window;
    window.addCloseButton(&close, &close);
    window.addMinimizeButton(&minimise, &minimise);
    window.addMaximizeButton(&maximise, &maximise);
    window.addSwitchWindowButton(&switcher, &switcher);
    window.addButton(&other, &other);
    window.setSize(400, 300);

    EXPECT_EQ(window.getLeftStrip().getHeight(), 14);
    // Four buttons of 14 and three gaps of 8 make 80. The fifth button, added through addButton,
    // does not count towards this strip.
    EXPECT_EQ(window.getLeftStrip().getWidth(), 4 * 14 + 3 * 8);
    EXPECT_EQ(window.getRightStrip().getRight(), window.getTitleBarArea().getRight());
    for (auto* b : {&close, &minimise, &maximise, &switcher})
        b->triggerClick();
    // triggerClick posts its click to the message loop, so the callbacks arrive only while
    // messages are pumped.
    EXPECT_TRUE(pumpUntil([&] { return window.pressed.size() == 4; }));
    EXPECT_EQ(window.pressed.joinIntoString(" "), "close minimise maximise switch");
}

TEST(ButtonStripWindow, TheSystemWindowOffersExactlyTheRequiredButtons)
{
    // JUCE's title-bar button bits (minimise 1, maximise 2, close 4) become the peer's window flags.
    constexpr int minimise = juce::ComponentPeer::windowHasMinimiseButton,
                  maximise = juce::ComponentPeer::windowHasMaximiseButton,
                  close = juce::ComponentPeer::windowHasCloseButton;
    const std::pair<int, int> cases[] = {
        {0, 0}, {4, close}, {1 | 2, minimise | maximise}, {7, minimise | maximise | close}};
    for (const auto& [required, flags] : cases)
    {
        oc::ButtonStripWindow window("Orvane", juce::Colours::white, required, true);
        // Stops the test here on failure, because the next check dereferences the peer.
        ASSERT_NE(window.getPeer(), nullptr);
        // The mask drops unrelated style flags, so an extra button fails the comparison just as a
        // missing one does.
        EXPECT_EQ(window.getPeer()->getStyleFlags() & (minimise | maximise | close), flags)
            << "required buttons " << required;
    }
}
