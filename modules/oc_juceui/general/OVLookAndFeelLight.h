/*
 * Supplies the light theme's constants: the colours, fonts and heights that the base class asks
 * for through its pure getters. Many getters forward to others instead of repeating a number, so
 * one change can reach several widgets: the accent feeds the highlight, caret, selected rows and
 * hover outlines. Base getters that are not overridden here also derive their results from these
 * values. The constructor then copies part of the palette into JUCE's colour table for widgets
 * that look colours up by id.
 */
#pragma once

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
/** The palette the application runs with: white panels, grey text and the green accent. Installed as
    JUCE's default look-and-feel at start-up, so every window is painted by it.
    [[ message_thread ]]
*/
class OVLookAndFeelLight : public OVLookAndFeelBase
{
public:
    OVLookAndFeelLight();

    void drawMainBackground(juce::Component& mainPanel, juce::Graphics&, int width, int height,
                            bool showImage, const juce::Image& image) override;
    void drawDialogTitleSeparator(juce::Graphics&, int y, int width, int height) override;

    juce::Colour getTitlebarBackgroundColour() const override { return juce::Colour(248, 248, 248); }
    juce::Colour getTitlebarSeparatorColour() const override { return juce::Colour(224, 224, 224); }
    juce::Colour getTitlebarTextColour() const override { return juce::Colour(105, 105, 105); }
    juce::Colour getTitlebarTextColourInactive() const override { return juce::Colour(166, 166, 166); }
    juce::Colour getTitlebarButtonOutlineColour() const override { return juce::Colour(204, 204, 204); }
    // Also copied into the colour table as the slider track, so changing it alters sliders as well
    // as title bars.
    juce::Colour getTitlebarButtonNormalFillColour() const override { return juce::Colour(119, 119, 119); }
    juce::Colour getTitlebarButtonMouseOverFillColour() const override { return juce::Colour(51, 51, 51); }
    juce::Colour getTitlebarButtonMouseDownFillColour() const override { return juce::Colour(42, 42, 42); }

    juce::Colour getDialogBackgroundColour() const override { return juce::Colours::white; }
    juce::Colour getDialogStrokeColour() const override { return juce::Colours::black; }
    juce::Colour getDialogPrimaryTextColour() const override { return juce::Colour(51, 51, 51); }
    juce::Colour getDialogSecondaryTextColour() const override { return juce::Colour(106, 106, 106); }
    juce::Colour getDialogCaptionTextColour() const override { return juce::Colour(48, 48, 48); }

    juce::Font getPrimaryHeaderFont() const override { return makeFont(21.0f, juce::Font::plain); }
    // Also the slider thumb's colour in JUCE's table.
    juce::Colour getPrimaryHeaderColour() const override { return juce::Colour(51, 51, 51); }
    bool getUnderlinePrimaryHeader() const override { return true; }
    juce::Font getSecondaryHeaderFont() const override
    {
        // The size comes from the base's text size, 14 unless overridden, so these headers follow
        // body text; the primary and tertiary headers have fixed sizes of 21 and 16.
        return makeFont(getTextFontSize(), juce::Font::italic);
    }
    juce::Colour getSecondaryHeaderColour() const override { return juce::Colour(117, 117, 117); }
    bool getCapitalizeSecondaryHeaders() const override { return true; }
    juce::Font getTertiaryHeaderFont() const override { return makeFont(16.0f, juce::Font::plain); }
    juce::Colour getTertiaryHeaderColour() const override { return juce::Colour(51, 51, 51); }

    // An idle row has neither fill nor frame of its own, so the background behind it stays
    // visible.
    juce::Colour getListEntryBackgroundFillColour() const override { return juce::Colours::transparentBlack; }
    juce::Colour getListEntryBackgroundStrokeColour() const override
    {
        return juce::Colours::transparentBlack;
    }
    // The same pale green as the navigation row's hover fill below; the number is written in both
    // places, so change them together to keep lists and navigation alike.
    juce::Colour getListEntryBackgroundOverFillColour() const override { return juce::Colour(246, 252, 249); }
    juce::Colour getListEntryBackgroundOverStrokeColour() const override { return accent(); }
    juce::Colour getListEntryBackgroundOnFillColour() const override
    {
        // Resolves in steps: the fill asks for the stroke, the stroke for the highlight
        // background, and that returns the accent 42,120,90. Fill and frame are thus one solid
        // colour.
        return getListEntryBackgroundOnStrokeColour();
    }
    juce::Colour getListEntryBackgroundOnStrokeColour() const override
    {
        return getHighlightBackgroundColour();
    }
    juce::Colour getListEntryBackgroundPlayingFillColour() const override
    {
        // Equal to the stroke below, so the frame of a playing row merges with its fill.
        return juce::Colour(238, 238, 238);
    }
    juce::Colour getListEntryBackgroundPlayingStrokeColour() const override
    {
        return juce::Colour(238, 238, 238);
    }

    int getTableHeaderHeight() const override { return 30; }
    int getTableRowHeight() const override { return 30; }
    juce::Font getTableHeaderFont() const override
    {
        // Goes through the size getter, so a subclass that overrides only the size still gets a
        // matching font.
        return makeFont(getTableHeaderFontSize(), juce::Font::italic);
    }
    float getTableHeaderFontSize() const override { return getTextFontSize(); }
    juce::Colour getTableHeaderTextColour() const override { return getSecondaryHeaderColour(); }
    juce::Colour getTableHeaderBackgroundColour() const override { return juce::Colours::white; }
    // Normal, hovered and pressed headers are all white, so these getters give no colour feedback
    // for the mouse.
    juce::Colour getTableHeaderOverBackgroundColour() const override { return juce::Colours::white; }
    juce::Colour getTableHeaderDownBackgroundColour() const override { return juce::Colours::white; }
    juce::Colour getTableHeaderVerticalSeparatorColour() const override
    {
        return juce::Colours::transparentBlack;
    }
    bool getCapitalizeTableHeaders() const override { return true; }

    juce::Colour getNavigationEntryOverBackgroundStrokeColour() const override { return accent(); }
    juce::Colour getNavigationEntryOverBackgroundFillColour() const override
    {
        return juce::Colour(246, 252, 249);
    }
    juce::Colour getNavigationEntryDownBackgroundStrokeColour() const override
    {
        return juce::Colour(30, 120, 85); // the pressed green, shaded as the accent
    }
    juce::Colour getNavigationEntryDownBackgroundFillColour() const override
    {
        return juce::Colour(227, 252, 239);
    }
    juce::Colour getNavigationEntryOnOverBackgroundStrokeColour() const override
    {
        // The base derives the on-and-hovered fill from the on fill, which is the highlight
        // background, so this ends at the accent. The base then darkens both by 0.4 for the
        // pressed state, dividing each channel by 1.4: 42,120,90 becomes about 30,85,64.
        return getNavigationEntryOnOverBackgroundFillColour();
    }

    juce::Colour getBackgroundColor() const override { return juce::Colours::white; }
    juce::Colour getBackgroundColour2() const override { return juce::Colour(246, 248, 246); }
    juce::Colour getPrimaryTextColor() const override { return juce::Colour(51, 51, 51); }
    juce::Colour getSecondaryTextColor() const override { return juce::Colour(106, 106, 106); }
    // Drawn on the highlight background, so it must stay readable against the accent; popup menus,
    // editors and buttons that are on take it from the colour table.
    juce::Colour getHighlightTextColour() const override { return juce::Colours::white; }
    juce::Colour getHighlightBackgroundColour() const override { return accent(); }
    juce::Colour getNowPlayingBackgroundColour() const override { return juce::Colour(250, 250, 250); }
    // Used directly for the dialog title line, and brightened by the base for the table header's
    // horizontal line: 210 moves towards white to about 222.
    juce::Colour getSeparatorColour() const override { return juce::Colour(210, 210, 210); }
    juce::Colour getCaretColour() const override { return accent(); }
    // Shares the control outline, so the thumb matches editor and combo box borders.
    juce::Colour getScrollbarColour() const override { return controlOutline(); }
    juce::Colour getDragAndDropFeedbackColour() const override { return juce::Colour(153, 153, 153); }

    juce::Colour getPrimaryIconNormalFillColour() const override { return juce::Colour(80, 80, 80); }
    juce::Colour getPrimaryIconNormalStrokeColour() const override { return juce::Colour(80, 80, 80); }
    juce::Colour getPrimaryIconOverFillColour() const override
    {
        return juce::Colour(80, 80, 80).darker(0.4f);
    }
    juce::Colour getPrimaryIconDownFillColour() const override
    {
        // Darkened twice so that pressed is a step beyond hovered: each pass divides by 1.4,
        // taking 80 to about 57 and then to about 40.
        return juce::Colour(80, 80, 80).darker(0.4f).darker(0.4f);
    }
    // White, unlike the normal grey stroke, so that an icon shows up on the accent-coloured
    // background of an "on" item.
    juce::Colour getPrimaryIconOnNormalStrokeColour() const override { return juce::Colours::white; }
    juce::Colour getSecondaryIconNormalFillColour() const override { return juce::Colour(106, 107, 106); }
    juce::Colour getSecondaryIconOverFillColour() const override { return juce::Colour(63, 128, 75); }
    juce::Colour getSecondaryIconDownFillColour() const override
    {
        // Derived from the hover green, so it follows that colour: 63,128,75 becomes about
        // 45,91,53.
        return getSecondaryIconOverFillColour().darker(0.4f);
    }

    int getThreeLinesNavigationEntryHeight() const override { return 75; }
    int getCaptionNavigationEntryHeight() const override { return 30; }

    /** The text colour of editors. */
    juce::Colour getTextEditorTextColour() const { return getPrimaryTextColor(); }

    /** The green accent, a darker shade of the brand's 63,180,135: white text on it reads at 4.5:1 and
        its lightened outline (the search field's) still stands out 3:1 on white. */
    static juce::Colour accent() { return juce::Colour(42, 120, 90); }
    /** Boundaries of controls on white (editor and combo box outlines, the scroll-bar thumb): a darker
        shade of the separator grey that stands out 3:1. */
    static juce::Colour controlOutline() { return juce::Colour(147, 147, 147); }

private:
    /** Fills JUCE's colour table; separate from the constructor so the getters are called through the
        finished object. */
    void applyColours();

    // Forbids copying, and in debug builds counts instances so that one still alive at shutdown is
    // reported.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OVLookAndFeelLight)
};
} // namespace oc
