/*
 * Tests text controls built from several layers: a label button that fades between three labels, a
 * label with a shadow copy, and the panels behind headers. Pointer moves drive the label button,
 * with alpha values showing whether a change fades or is immediate. The other tests set a size and
 * then check child bounds or pixels of a snapshot.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/AnimatedLabelButton.h>
#include <oc_juceui/controls/HeaderPanel.h>
#include <oc_juceui/controls/ShadowLabel.h>

using namespace orvane_test;

TEST(AnimatedLabelButton, FadesToTheOverLabelAndSwitchesAtOnceToThePressedOne)
{
    oc::AnimatedLabelButton button("Open", "tip");
    button.setButtonText("Open folder");
    button.setColours(juce::Colours::grey, juce::Colours::green, juce::Colours::black);
    // Index 0 is the normal label, 1 the one under the mouse and 2 the pressed one; of the first
    // two, only the hover label is underlined.
    EXPECT_TRUE(button.getLabel(1).getFont().isUnderlined());
    EXPECT_FALSE(button.getLabel(0).getFont().isUnderlined());
    OnScreen screen(button, 120, 24);

    screen.moveTo(button); // the first change shows at once
    EXPECT_EQ(button.getShownLabel(), &button.getLabel(1));
    EXPECT_EQ(button.getLabel(1).getAlpha(), 1.0f);

    screen.moveAway();
    EXPECT_EQ(button.getShownLabel(), &button.getLabel(0));
    EXPECT_LT(button.getLabel(0).getAlpha(), 1.0f); // cross-fading
    // Both alphas are final only after the cross-fade. The outgoing label is then fully
    // transparent, so the two texts no longer overlap.
    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));
    EXPECT_EQ(button.getLabel(0).getAlpha(), 1.0f);
    EXPECT_EQ(button.getLabel(1).getAlpha(), 0.0f);

    screen.press(button);
    EXPECT_EQ(button.getShownLabel(), &button.getLabel(2));
    EXPECT_EQ(button.getLabel(2).getAlpha(), 1.0f);
    screen.release(button);
    EXPECT_EQ(button.getShownLabel(), &button.getLabel(1));
    EXPECT_EQ(button.getLabel(1).getAlpha(), 1.0f);
    screen.moveAway();
    // Lets the last fade end before the fonts are changed and the button is destroyed.
    pumpUntil([] { return !isAnythingAnimating(); });

    button.setClickable(false);
    EXPECT_FALSE(button.getLabel(1).getFont().isUnderlined());
    EXPECT_EQ(button.getButtonText(), "Open folder");
}

TEST(LabelsAndPanels, ShadowLabelSitsOnePixelAboveItsBlackCopy)
{
    oc::ShadowLabel label;
    label.setText("Now playing", juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setSize(120, 20);
    EXPECT_EQ(label.getText(), "Now playing");
    auto children = label.getChildren();
    // An assertion, because the next lines index both children.
    ASSERT_EQ(children.size(), 2);
    // JUCE paints later children on top, so child 1 is the text and child 0 its shadow. Both are
    // one pixel smaller than the label, so the copy moved by (1, 1) ends exactly at 1 + 119 = 120
    // and 1 + 19 = 20.
    EXPECT_EQ(children[1]->getBounds(), juce::Rectangle<int>(0, 0, 119, 19));
    EXPECT_EQ(children[0]->getBounds(), juce::Rectangle<int>(1, 1, 119, 19));
    const auto image = snapshot(label);
    EXPECT_GT(countPixels(image, juce::Colours::white, 20), 10);
    int dark = 0; // the shadow peeks out below and right of the text
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            dark += image.getPixelAt(x, y).getAlpha() > 100 && image.getPixelAt(x, y).getBrightness() < 0.3f
                        ? 1
                        : 0;
    EXPECT_GT(dark, 10);
}

TEST(LabelsAndPanels, BackgroundAndHeaderPanelsPaint)
{
    oc::BackgroundPanel background;
    background.setBackgroundColour(juce::Colours::yellow);
    background.setStrokeColour(juce::Colours::red);
    background.setSize(20, 20);
    auto image = snapshot(background);
    // A pixel on the left edge shows the stroke, one in the middle the fill.
    EXPECT_EQ(image.getPixelAt(0, 10), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::yellow);

    for (const auto style : {0, 1})
    {
        oc::Panel panel(style);
        panel.setSize(100, 30);
        image = snapshot(panel);
        // The header gradient: darker at the bottom than at the top.
        EXPECT_GT(image.getPixelAt(50, 3).getBrightness(), image.getPixelAt(50, 25).getBrightness()) << style;
        // Style 0 leaves the corner pixel partly transparent; style 1 fills it completely.
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() < 255, style == 0); // rounded top corners
    }
}

TEST(LabelsAndPanels, HeaderPanelCentresItsTitleBetweenItsButtons)
{
    oc::HeaderPanel header(1);
    header.getTitleLabel().setText("Favourites", juce::dontSendNotification);
    header.setSize(300, 40);
    auto& title = header.getTitleLabel();
    // With no button visible the title is centred on the whole width: a title 100 wide starts at
    // 100.
    EXPECT_EQ(title.getX(), (300 - title.getWidth()) / 2);
    EXPECT_EQ(title.getY(), (40 - title.getHeight()) / 2);

    header.getLeftButton().setButtonText("A much longer back button");
    header.getLeftButton().setVisible(true);
    header.getRightButton().setButtonText("Edit");
    header.getRightButton().setVisible(true);
    // The header's size is unchanged, so the new layout is asked for directly.
    header.resized();
    EXPECT_EQ(header.getLeftButton().getPosition(), juce::Point<int>(6, 6));
    // The same margin of 6 as on the left: 300 - 6 = 294.
    EXPECT_EQ(header.getRightButton().getRight(), 294);
    EXPECT_GE(title.getX(), header.getLeftButton().getRight());
    // The title gives way to the buttons instead of staying centred. If the left button ended at
    // 180 and the right one were 40 wide, at most 300 - 180 - 40 - 8 = 72 would remain.
    EXPECT_LE(title.getWidth(),
              300 - header.getLeftButton().getRight() - header.getRightButton().getWidth() - 8);
}
