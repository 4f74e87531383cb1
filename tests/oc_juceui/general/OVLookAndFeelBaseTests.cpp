/*
 * Checks the fonts, button colours, label styling and text measurements of the light theme.
 * lightTheme() hands the tests one shared theme object, and the tests put its settings on controls
 * they create locally. Some tests compare a getter with a literal value; others run a prepare
 * method on a control and read the result back from the control. Where a test sets something on a
 * control before preparing it, that order matters, because the test is about what the prepare call
 * overwrites or keeps.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/OVToggleButton.h>
#include <oc_juceui/general/OpenSansTypefaces.h>

#include <common/TempFolder.h>

using namespace orvane_test;

TEST(Theme, TheDefaultFontIsOpenSansWithSemiboldForBold)
{
    // One style request and the face name it must lead to; the name also labels a failed family
    // check.
    struct Case
    {
        int style;
        const char* face;
    };
    // Styles are bit flags, so bold combined with italic is a request of its own and needs its own
    // face. Both bold rows expect a Semibold face, not one called "Bold".
    const Case table[] = {{juce::Font::plain, "Regular"},
                          {juce::Font::italic, "Italic"},
                          {juce::Font::bold, "Semibold"},
                          {juce::Font::bold | juce::Font::italic, "Semibold Italic"}};
    for (const auto& c : table)
    {
        auto& theme = lightTheme();
        // The font is built from a height and a style with no family name, which leaves the choice
        // of family to the theme.
        const auto typeface = theme.getTypefaceForFont(juce::Font(14.0f, c.style));
        // The next checks dereference the pointer, so a null has to end the test here.
        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getName(), "Open Sans") << c.face;
        EXPECT_EQ(typeface->getStyle(), c.face);
    }
}

TEST(Theme, ANamedFaceIsDrawnWithThatFace)
{
    // Naming a family must bypass the Open Sans default. The check below excludes just that one
    // name, so it also holds on a machine that substitutes another font for DejaVu Sans.
    const auto typeface =
        lightTheme().getTypefaceForFont(juce::Font("DejaVu Sans", 14.0f, juce::Font::plain));
    ASSERT_NE(typeface, nullptr);
    EXPECT_NE(typeface->getName(), "Open Sans");
}

TEST(Theme, MissingOrBrokenFontFilesGiveNoFace)
{
    // The folder starts without font files, so the first load covers the missing file.
    TempFolder folder;
    EXPECT_EQ(oc::OpenSansTypefaces::load(folder.getFile(), false, false), nullptr);
    // The flags given to fileNameFor must match those given to load below. With a different pair
    // the load would find no file and return null for the wrong reason, leaving the unreadable
    // file untested.
    folder.getFile()
        .getChildFile(oc::OpenSansTypefaces::fileNameFor(true, false))
        .replaceWithText("not a font");
    EXPECT_EQ(oc::OpenSansTypefaces::load(folder.getFile(), true, false), nullptr);
}

TEST(Theme, FontsAreOfTheirPointSizes)
{
    auto& theme = lightTheme();
    struct Case
    {
        const char* name;
        juce::Font font;
        float points;
        bool bold;
    };
    // The text font and the regular font are both 14 points and differ in weight alone, so the
    // bold column is what tells those two rows apart.
    const Case table[] = {{"text", theme.getTextFont(), 14.0f, true},
                          {"regular", theme.getRegularTextFont(), 14.0f, false},
                          {"big", theme.getRegularBigTextFont(), 16.0f, false},
                          {"small", theme.getRegularSmallTextFont(), 12.0f, false},
                          {"tiny", theme.getRegularTinyTextFont(), 10.0f, false},
                          {"bold big", theme.getBoldBigTextFont(), 16.0f, true}};
    for (const auto& c : table)
    {
        // JUCE font heights are not point sizes, so the expected value goes through
        // withPointHeight as well. That call replaces the height given to the constructor, which
        // therefore has no effect on the result.
        EXPECT_NEAR(c.font.getHeight(), juce::Font(c.points).withPointHeight(c.points).getHeight(), 0.01f)
            << c.name;
        EXPECT_EQ(c.font.isBold(), c.bold) << c.name;
    }
    juce::TextButton button;
    juce::ComboBox box;
    // The button height of 20 must not scale the font: the result is still the 14 point regular
    // one.
    EXPECT_EQ(theme.getTextButtonFont(button, 20), theme.getRegularTextFont());
    EXPECT_EQ(theme.getComboBoxFont(box), theme.getRegularTextFont());
    EXPECT_EQ(theme.getPopupMenuFont(), theme.getRegularTextFont());
    EXPECT_EQ(theme.getAlertWindowMessageFont(), theme.getRegularSmallTextFont());
    EXPECT_EQ(theme.getAlertWindowFont(), theme.getRegularTinyTextFont());
}

TEST(Theme, ButtonColours)
{
    auto& t = lightTheme();
    // Pressed colours are derived with darker(0.05f), which divides each channel by 1.05 and drops
    // the fraction: the primary fill (35, 100, 75) becomes (33, 95, 71). Primary pressed colours
    // start from the hovered fill and stroke. Secondary ones both start from the hovered stroke,
    // 173, which becomes 164.
    const std::pair<juce::Colour, juce::Colour> table[] = {
        {t.getPrimaryButtonTextColour(), juce::Colours::white},
        {t.getPrimaryButtonFillColour(), juce::Colour(42, 120, 90)},
        {t.getPrimaryButtonStrokeColour(), juce::Colour(37, 107, 81)},
        {t.getPrimaryButtonOverFillColour(), juce::Colour(35, 100, 75)},
        {t.getPrimaryButtonOverStrokeColour(), juce::Colour(27, 77, 58)},
        {t.getPrimaryButtonDownFillColour(), juce::Colour(35, 100, 75).darker(0.05f)},
        {t.getPrimaryButtonDownStrokeColour(), juce::Colour(27, 77, 58).darker(0.05f)},
        {t.getSecondaryButtonTextColour(), juce::Colour(51, 51, 51)},
        {t.getSecondaryButtonFillColour(), juce::Colours::white},
        {t.getSecondaryButtonStrokeColour(), juce::Colour(147, 147, 147)},
        {t.getSecondaryButtonOverFillColour(), juce::Colour(235, 235, 235)},
        {t.getSecondaryButtonOverStrokeColour(), juce::Colour(173, 173, 173)},
        {t.getSecondaryButtonDownFillColour(), juce::Colour(173, 173, 173).darker(0.05f)},
        {t.getSecondaryButtonDownStrokeColour(), juce::Colour(173, 173, 173).darker(0.05f)},
        {t.getTitlebarButtonDisabledFillColour(), t.getTitlebarButtonNormalFillColour().brighter(0.4f)},
    };
    // The index in the message counts from 0, so "entry 14" is the disabled title-bar row.
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(table[i].first, table[i].second) << "entry " << i;
    // A pressed secondary button has no distinct outline, while a pressed primary one keeps a
    // darker edge.
    EXPECT_EQ(t.getSecondaryButtonDownFillColour(), t.getSecondaryButtonDownStrokeColour());
    EXPECT_NE(t.getPrimaryButtonDownFillColour(), t.getPrimaryButtonDownStrokeColour());
    EXPECT_TRUE(t.getUsingNativeTitleBar());
    EXPECT_EQ(t.getTitleBarHeight(), 28);
}

TEST(Theme, SecondaryButtonsLookPrimaryWhenToggledOnAndPrimaryButtonsKeepTheirOnColours)
{
    auto& t = lightTheme();
    oc::OVTextButton secondary, primary;
    // A colour that differs from the theme colours compared here, so finding it later proves it
    // came from setOnColours.
    const auto marker = juce::Colour(1, 2, 3);
    // Set before the prepare call on purpose: the test shows that preparing a primary button
    // leaves existing on colours alone. Set afterwards, the marker would be there whatever the
    // prepare call did.
    primary.setOnColours(marker, marker, marker, marker, marker, marker);
    t.prepareSecondaryTextButton(secondary, t.getRegularTextFont());
    t.preparePrimaryTextButton(primary, t.getRegularTextFont());

    EXPECT_EQ(secondary.getFillColour(), t.getSecondaryButtonFillColour());
    EXPECT_EQ(secondary.getDownStrokeColour(), t.getSecondaryButtonDownStrokeColour());
    // The on colours of a secondary button are the primary set, which gives it the primary look
    // once toggled.
    EXPECT_EQ(secondary.getFillOnColour(), t.getPrimaryButtonFillColour());
    EXPECT_EQ(secondary.getOverStrokeOnColour(), t.getPrimaryButtonOverStrokeColour());
    EXPECT_EQ(secondary.getLabel().findColour(juce::Label::textColourId), t.getSecondaryButtonTextColour());

    EXPECT_EQ(primary.getFillColour(), t.getPrimaryButtonFillColour());
    EXPECT_EQ(primary.getDownFillColour(), t.getPrimaryButtonDownFillColour());
    EXPECT_EQ(primary.getFillOnColour(), marker);
    EXPECT_EQ(primary.getLabel().findColour(juce::Label::textColourId), t.getPrimaryButtonTextColour());

    // Painted: a toggled secondary button is filled with the primary colour.
    secondary.getLabel().setText("On", juce::dontSendNotification);
    // A new component is 0 by 0, so it needs a size before there are pixels to read.
    secondary.setSize(60, 30);
    secondary.setToggleState(true, juce::dontSendNotification);
    // x 30 is the middle of the 60 pixel width, and y 5 lies inside the top edge but well above
    // the centre line, to hit the fill and not the outline or the caption.
    EXPECT_EQ(snapshot(secondary).getPixelAt(30, 5), t.getPrimaryButtonFillColour());
}

TEST(Theme, ToggleButtonLabelFollowsItsStateInTheTwoButtonColours)
{
    auto& t = lightTheme();
    oc::OVToggleButton toggle;
    t.prepareSecondaryToggleButton(toggle, t.getRegularTextFont());
    EXPECT_EQ(toggle.getLabel().findColour(juce::Label::textColourId), t.getSecondaryButtonTextColour());
    // A synchronous notification is delivered before setToggleState returns, so the label colour
    // can be read at once without running a message loop.
    toggle.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(toggle.getLabel().findColour(juce::Label::textColourId), t.getPrimaryButtonTextColour());
}

TEST(Theme, LabelStyling)
{
    auto& t = lightTheme();
    juce::Label label;
    // A visible border to begin with, so that the empty border below must be the work of
    // prepareLabel.
    label.setBorderSize(juce::BorderSize<int>(4));
    t.prepareLabel(label, t.getRegularSmallTextFont(), juce::Colours::red);
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ(label.getFont(), t.getRegularSmallTextFont());
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centredLeft);
    // A scale of 1 stops JUCE from squeezing the glyphs horizontally when the text is too wide.
    EXPECT_EQ(label.getMinimumHorizontalScale(), 1.0f);
    EXPECT_TRUE(label.getBorderSize().isEmpty());
    // Both start as true so that the false results can only come from the call. With both off,
    // clicks pass through the label to what lies behind it.
    bool self = true, children = true;
    label.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    juce::Label header;
    // Set beforehand to show that preparing a header keeps the caller's alignment.
    header.setJustificationType(juce::Justification::centred);
    t.prepareDialogHeaderLabel(header);
    EXPECT_EQ(header.getFont(), t.getBoldBigTextFont());
    EXPECT_EQ(header.findColour(juce::Label::textColourId), t.getDialogCaptionTextColour());
    EXPECT_EQ(header.getJustificationType(), juce::Justification::centred);

    juce::TextEditor editor;
    t.prepareEditor(editor, t.getRegularTextFont());
    EXPECT_EQ(editor.getLeftIndent(), 10);
    EXPECT_EQ(editor.getTopIndent(), 4);
}

TEST(Theme, TextMeasures)
{
    auto& t = lightTheme();
    juce::Label empty;
    empty.setBorderSize(juce::BorderSize<int>(0));
    // The width is text plus left and right borders plus 3 spare pixels; with no text and no
    // border, the 3 remain.
    EXPECT_EQ(t.getWidthToFitText(empty), 3);

    juce::Label label({}, "Radio");
    label.setBorderSize(juce::BorderSize<int>(1, 5, 1, 7));
    // BorderSize takes top, left, bottom, right, so the sides are 5 and 7, and 5 + 7 + 3 gives 15.
    EXPECT_EQ(t.getWidthToFitText(label), label.getFont().getStringWidth("Radio") + 15);
    // The height is the font height rounded up; the top and bottom borders of 1 are not added.
    EXPECT_EQ(t.getHeightToFitText(label), (int) std::ceil(label.getFont().getHeight()));

    // The link's border is not set here, so the sum relies on 5 pixels at each side.
    oc::LabelButton link("Open folder", {});
    EXPECT_EQ(t.getWidthToFitText(link), link.getFont().getStringWidth("Open folder") + 5 + 5 + 3);
}
