/*
 * Exercises image buttons, link-like labels and text buttons for the look they take in each state
 * and for the size they give themselves. Image tests tell pictures apart by fill colour and follow
 * fades by alpha, pumping messages until the animator is done. Text button tests prepare a button
 * with the shared theme, let it fit its content and compare the label's bounds with the theme's
 * text width. The hover and click tests put the button on screen first, since they send it mouse
 * input.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/AttributedStringButton.h>
#include <oc_juceui/controls/DrawableTextButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/OVToggleButton.h>

using namespace orvane_test;

namespace
{
// The caller owns the drawable. Its solid fill doubles as an identity: a test reads the colour
// back to learn which image is shown.
std::unique_ptr<juce::Drawable> square(juce::Colour c)
{
    auto d = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    d->setPath(p);
    d->setFill(c);
    return d;
}

// The button is declared before the screen helper, so it exists when the helper is built and is
// still there when the helper is destroyed.
struct AnimatedButtonFixture : ::testing::Test
{
    AnimatedButtonFixture() : screen(button, 40, 40)
    {
        // These drawables die at the end of the constructor; the button goes on with its own
        // copies.
        auto n = square(juce::Colours::grey), o = square(juce::Colours::green),
             d = square(juce::Colours::black);
        button.setImages(n.get(), o.get(), d.get());
    }
    ~AnimatedButtonFixture() override
    {
        // Lets running fades finish while the button and its images still exist. The result is
        // ignored, so a timeout here does not fail the test.
        pumpUntil([] { return !isAnythingAnimating(); });
    }

    // Gives transparent black when there is no image or it is not a plain path, which matches none
    // of the three test colours.
    juce::Colour shownColour()
    {
        auto* path = dynamic_cast<juce::DrawablePath*>(button.getShownImage());
        return path == nullptr ? juce::Colour() : path->getFill().colour;
    }
    // Asks about the shown image alone; an image that is fading out does not count.
    bool settled() { return !juce::Desktop::getInstance().getAnimator().isAnimating(button.getShownImage()); }

    oc::AnimatedButton button;
    OnScreen screen;
};
} // namespace

TEST_F(AnimatedButtonFixture, FadesOverOnHoverAndSwitchesAtOnceWhenPressed)
{
    EXPECT_EQ(shownColour(), juce::Colours::grey);
    // The fade has to be over before the pointer moves, otherwise the next alpha checks could see
    // the first image's fade instead of the hover's.
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    EXPECT_EQ(button.getShownImage()->getAlpha(), 1.0f);

    screen.moveTo(button);
    EXPECT_EQ(shownColour(), juce::Colours::green);
    EXPECT_LT(button.getShownImage()->getAlpha(), 1.0f); // fading in
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    EXPECT_EQ(button.getShownImage()->getAlpha(), 1.0f);
    EXPECT_FALSE(button.getNormalImage()->isVisible()); // hidden once the fade ended

    screen.press(button);
    EXPECT_EQ(button.getState(), juce::Button::buttonDown);
    // No pumping between the press and these checks: the pressed image must be there at full alpha
    // straight away, and the over image hidden without a fade.
    EXPECT_EQ(shownColour(), juce::Colours::black);
    EXPECT_EQ(button.getShownImage()->getAlpha(), 1.0f);
    EXPECT_FALSE(button.getOverImage()->isVisible());

    screen.release(button); // still over: back to the over image at once
    EXPECT_EQ(shownColour(), juce::Colours::green);
    EXPECT_EQ(button.getShownImage()->getAlpha(), 1.0f);

    screen.moveAway();
    EXPECT_EQ(shownColour(), juce::Colours::grey);
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
}

TEST(AnimatedButton, ImageChoiceForEachState)
{
    // With no images set, both getters must return null, in the normal state and under the mouse.
    oc::AnimatedButton empty;
    empty.setSize(20, 20);
    EXPECT_EQ(empty.getCurrentImage(), nullptr);
    empty.setState(juce::Button::buttonOver);
    EXPECT_EQ(empty.getShownImage(), nullptr);

    // Only a normal image: shown in every state, disabled included; toggled without on images: the off ones.
    oc::AnimatedButton single;
    auto n = square(juce::Colours::grey);
    single.setImages(n.get());
    auto* normal = single.getNormalImage();
    for (auto state : {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
    {
        single.setState(state);
        EXPECT_EQ(single.getCurrentImage(), normal);
    }
    single.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(single.getCurrentImage(), normal);
    single.setEnabled(false);
    EXPECT_EQ(single.getCurrentImage(), normal);

    oc::AnimatedButton full;
    auto o = square(juce::Colours::green), d = square(juce::Colours::black), x = square(juce::Colours::red),
         on = square(juce::Colours::yellow);
    // The order is normal, over, down, disabled, then normal for the toggled state. No over image
    // for the toggled state is given, which forces the fallback checked below.
    full.setImages(n.get(), o.get(), d.get(), x.get(), on.get());
    full.setToggleState(true, juce::dontSendNotification);
    full.setState(juce::Button::buttonOver);
    EXPECT_EQ(full.getCurrentImage(), full.getNormalImage()); // over on falls back to normal on
    // The button is still toggled on and in the over state here, so this shows that being disabled
    // outranks both.
    full.setEnabled(false);
    EXPECT_EQ(full.getCurrentImage(), full.getDisabledImage());
}

TEST(AnimatedButton, ImagesAreCopiesAndFitInsideTheIndent)
{
    oc::AnimatedButton button;
    button.setSize(40, 40);
    {
        // The inner block destroys the source drawable before the button's image is used, so a
        // kept pointer would dangle.
        auto n = square(juce::Colours::grey);
        button.setImages(n.get());
    }
    button.setEdgeIndent(5);
    // An indent of 5 on both sides leaves 40 - 2 * 5 = 30, and the 10 by 10 square is scaled up to
    // fill it.
    EXPECT_EQ(button.getNormalImage()->getBoundsInParent(), juce::Rectangle<int>(5, 5, 30, 30));
}

TEST(LabelButton, UnderlinedUnderTheMouseOnlyWhileClickable)
{
    oc::LabelButton link("Open folder", "tip");
    EXPECT_EQ(link.getTooltip(), "tip");
    // The argument says whether the mouse is over the button, so both fonts can be checked without
    // moving a pointer.
    EXPECT_TRUE(link.getFontToUse(true).isUnderlined());
    EXPECT_FALSE(link.getFontToUse(false).isUnderlined());
    link.setClickable(false);
    EXPECT_FALSE(link.getFontToUse(true).isUnderlined());
    EXPECT_EQ(link.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // Not clickable and pressed: the colour stays; clickable and pressed: darker.
    link.setColour(oc::OVLookAndFeelBase::labelButtonTextColourId, juce::Colours::red);
    link.setSize(120, 10); // less than one font height: still one line drawn
    link.setState(juce::Button::buttonDown);
    EXPECT_GT(countPixels(snapshot(link), juce::Colours::red, 10), 0);
    link.setClickable(true);
    link.setState(juce::Button::buttonDown);
    // The tolerance of 10 keeps the two reds apart: darker(0.4f) divides by 1.4, which takes the
    // red channel from 255 to about 182.
    EXPECT_EQ(countPixels(snapshot(link), juce::Colours::red, 10), 0);
    EXPECT_GT(countPixels(snapshot(link), juce::Colours::red.darker(0.4f), 10), 0);
}

TEST(TextButtons, SizeToFitContentAndLayout)
{
    auto& t = lightTheme();
    oc::OVTextButton button;
    button.getLabel().setText("Export", juce::dontSendNotification);
    t.preparePrimaryTextButton(button, t.getRegularTextFont());
    button.sizeToFitContent();
    const auto& label = button.getLabel();
    // Padding is counted in fifths of the font height: three on the left and right, two above and
    // below. With a font height of 15, p is 3, the button is 18 wider than its text and 27 high,
    // and the label starts at y = 6. The casts drop fractions, as the expected values must do too.
    const auto p = label.getFont().getHeight() / 5.0f;
    EXPECT_EQ(button.getWidth(), (int) ((float) t.getWidthToFitText(label) + 6 * p));
    EXPECT_EQ(button.getHeight(), (int) (label.getFont().getHeight() + 4 * p));
    EXPECT_EQ(label.getX(), (button.getWidth() - t.getWidthToFitText(label)) / 2);
    EXPECT_EQ(label.getY(), (int) (2 * p));

    button.setEnabled(false);
    EXPECT_FALSE(label.isEnabled());

    oc::DrawableTextButton withIcon(oc::DrawableTextButton::imageLeftOfText);
    withIcon.getLabel().setText("Add", juce::dontSendNotification);
    t.prepareSecondaryTextButton(withIcon, t.getRegularTextFont());
    // Starts far too narrow, so the width has to come from sizeToFitContent.
    withIcon.setSize(10, 30);
    withIcon.sizeToFitContent();
    // Runs the layout directly, since JUCE calls resized by itself only when the size changes.
    withIcon.resized();
    EXPECT_EQ(withIcon.getIcon().getName(), "Icon");
    EXPECT_EQ(withIcon.getIcon().getWidth(), withIcon.getIcon().getHeight());
    EXPECT_EQ(withIcon.getLabel().getX(), withIcon.getIcon().getRight() + 4);
    // The synchronous notification lets the icon follow before the call returns, so no pumping is
    // needed.
    withIcon.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(withIcon.getIcon().getToggleState());
}

TEST(TextButtons, ANarrowedButtonKeepsItsTextInsideItCondensed)
{
    auto& t = lightTheme();
    oc::OVToggleButton button;
    button.getLabel().setText("Sort By Artist", juce::dontSendNotification);
    t.prepareSecondaryToggleButton(button, t.getRegularTextFont());
    button.sizeToFitContent();
    const auto fitted = button.getWidth();
    const auto& label = button.getLabel();
    // A minimum scale of 1 forbids squeezing the text horizontally; the narrowed button has to
    // lower it.
    EXPECT_EQ(label.getMinimumHorizontalScale(), 1.0f) << "a button wide enough shows its text as it is";

    // Narrowed to share a line with others (the mini player's search toggles).
    button.setSize(fitted * 2 / 3, button.getHeight());
    EXPECT_GE(label.getX(), 0);
    EXPECT_LE(label.getRight(), button.getWidth()) << "the text is not clipped at the button's edges";
    EXPECT_LT(label.getMinimumHorizontalScale(), 1.0f) << "it condenses before it is cut";

    // Going back to the fitted width must restore the full scale, so condensing follows the
    // current size and does not stick.
    button.setSize(fitted, button.getHeight());
    EXPECT_EQ(label.getWidth(), t.getWidthToFitText(label));
    EXPECT_EQ(label.getMinimumHorizontalScale(), 1.0f);
}

TEST(TextButtons, AClickTogglesAToggleButtonAndRecoloursItsLabel)
{
    auto& t = lightTheme();
    oc::OVToggleButton toggle;
    toggle.getLabel().setText("128 kbit/s", juce::dontSendNotification);
    t.prepareSecondaryToggleButton(toggle, t.getRegularTextFont());
    toggle.sizeToFitContent();
    OnScreen screen(toggle, toggle.getWidth(), toggle.getHeight());
    screen.click(toggle);
    EXPECT_TRUE(toggle.getToggleState());
    EXPECT_EQ(toggle.getLabel().findColour(juce::Label::textColourId), t.getPrimaryButtonTextColour());
    // The first colour is for off and the second for on. The button is on after the click, so blue
    // has to reach the label at once, without another state change.
    toggle.setTextColours(juce::Colours::red, juce::Colours::blue);
    EXPECT_EQ(toggle.getLabel().findColour(juce::Label::textColourId), juce::Colours::blue);
}

TEST(AttributedStringButton, GrowsToItsLinesAndSkipsAnEmptySecondDescription)
{
    oc::AttributedStringButton button;
    // The height of 10 is too small for the content, so the button has to grow as its texts are
    // set.
    button.setSize(300, 10);
    button.setCaption("Replace");
    button.setDescription1("The existing file is replaced");
    button.setDescription3("Size: 4 MB");
    const auto& d1 = button.getDescriptionLabel(1);
    const auto& d3 = button.getDescriptionLabel(3);
    EXPECT_EQ(button.getCaptionLabel().getPosition(), juce::Point<int>(8, 8));
    // Description 2 is never set, so description 3 follows 1 after a single gap of 4, with no room
    // kept for the missing line.
    EXPECT_EQ(d3.getY(), d1.getBottom() + 4);
    EXPECT_EQ(button.getHeight(), d3.getBottom() + 8);
    // Makes the button higher than its content needs; the next text change must leave that height
    // alone.
    button.setSize(300, 400);
    button.setDescription3("Size: 5 MB");
    EXPECT_EQ(button.getHeight(), 400); // never shrinks
}
