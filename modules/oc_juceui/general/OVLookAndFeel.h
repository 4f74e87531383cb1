/*
 * Supplies the concrete colours, fonts and row heights of one theme. The overrides are what the
 * base class asks for while it draws, so changing a value here changes the controls without
 * touching the drawing code. The static functions are fixed values that can be used without an
 * instance and cannot be overridden. Several shades are derived from others with darker, brighter
 * or withAlpha, so one edit may move a whole group of states. The constructor copies a number of
 * these values into JUCE's colour table.
 */
#pragma once

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
// A forward declaration is enough, as this header only hands out a pointer; code that calls the
// factories must include the icon header itself.
class OVIcons;

/** The dark palette, an alternative theme beside the light one. Its statics serve the whole program:
    the icon factory and the big text font work without any instance.
    [[ message_thread ]]
*/
class OVLookAndFeel : public OVLookAndFeelBase
{
public:
    // Fills the whole colour table, so a new instance is ready for use without further calls.
    OVLookAndFeel();

    /** The program's one icon factory. */
    static const OVIcons* getIcons();
    // The size is in points, which makeFont converts to JUCE's font height.
    static juce::Font getBigTextFont() { return makeFont(14.0f, juce::Font::bold); }
    static juce::Font getBigHeaderFont() { return makeFont(24.0f, juce::Font::plain); }
    static juce::Font getHeaderFont() { return makeFont(18.0f, juce::Font::plain); }
    // Repeats the size inside getHeaderFont; the two must be changed together.
    static float getHeaderFontSize() { return 18.0f; }
    // Built without makeFont, so 14 is JUCE's font height here and not a point size; the text
    // comes out smaller than that of getBigTextFont for usual typefaces.
    static juce::Font getHeaderButtonLightFont() { return juce::Font(14.0f, juce::Font::bold); }

    static juce::Colour getHeaderButtonLightBorderColor()
    {
        // The cast selects the overload that takes 0 to 255, here 192 of 255 or about 75%; a plain
        // int would be ambiguous between that one and the float overload.
        return juce::Colours::black.withAlpha((juce::uint8) 192);
    }
    static juce::Colour getHeaderButtonLightGradientStartColor()
    {
        // About 2% black, so the start of the gradient is barely a tint over what lies beneath.
        return juce::Colours::black.withAlpha((juce::uint8) 5);
    }
    static juce::Colour getHeaderButtonLightGradientStopColor()
    {
        // About 8% black, which makes the strip slightly darker towards its stop colour.
        return juce::Colours::black.withAlpha((juce::uint8) 20);
    }
    static juce::Colour getHeaderButtonLightTextColor() { return juce::Colour(48, 48, 48); }
    // The light shades from here on are constants: they stay the same whichever theme is active,
    // unlike the virtual getters further down.
    static juce::Colour getLightBackgroundColor() { return juce::Colour(242, 237, 228); }
    static juce::Colour getLightPrimaryTextColor() { return juce::Colour(64, 64, 64); }
    static juce::Colour getLightPrimaryHeaderColor() { return juce::Colour(48, 48, 48); }
    static juce::Colour getLightSecondaryTextColor() { return juce::Colour(106, 106, 106); }
    static juce::Colour getLightThemeBackgroundColor() { return juce::Colour(242, 237, 228); }
    static juce::Colour getLightThemeBackgroundColor2() { return juce::Colour(242, 241, 242); }
    // Fully transparent, so whatever was painted before stays visible.
    static juce::Colour getLightThemeBackgroundColor3() { return juce::Colours::transparentBlack; }
    static juce::Colour getLightThemeSeparatorColor() { return juce::Colour(106, 106, 106); }
    static juce::Colour getLightThemeSeparatorColor2() { return juce::Colour(202, 201, 202); }
    static juce::Colour getLightThemeSeparatorColor3() { return juce::Colour(220, 219, 220); }
    static juce::Colour getLightThemePrimaryTextColor() { return juce::Colour(40, 39, 40); }
    static juce::Colour getLightThemeSecondaryTextColor() { return juce::Colour(80, 79, 80); }
    static juce::Colour getLightThemeSecondaryTextColor2() { return juce::Colour(80, 80, 80); }
    static juce::Colour getLightThemePrimaryHeaderColor() { return juce::Colour(45, 44, 45); }
    static juce::Colour getLightThemeButtonTextColor() { return juce::Colour(45, 44, 45); }
    static juce::Colour getLightThemeButtonBackgroundColor() { return juce::Colour(106, 105, 106); }
    static juce::Colour getLightThemeHighlightTextColor() { return juce::Colour(255, 255, 255); }
    // Lighter than the selection green that highlight() gives to the virtual getter, so the two
    // are not interchangeable.
    static juce::Colour getLightThemeHighlightBackgroundColor() { return juce::Colour(79, 158, 93); }
    // Static, while the first two background shades are virtual; a subclass can replace those but
    // not this one.
    static juce::Colour getBackgroundColor3() { return juce::Colour(16, 17, 18); }
    static juce::Colour getHighlightColor() { return juce::Colour(86, 173, 104); }

    /** Gives the button the bundle image of that name for all three states, scaled with its size. */
    static void prepareImageButton(juce::ImageButton&, const juce::String& name);

    void drawMainBackground(juce::Component& mainPanel, juce::Graphics&, int width, int height,
                            bool showImage, const juce::Image& image) override;
    void drawDialogTitleSeparator(juce::Graphics&, int y, int width, int height) override;

    // The title bar stays light although the panels are dark, so its text is a dark grey.
    juce::Colour getTitlebarBackgroundColour() const override { return juce::Colour(246, 248, 246); }
    juce::Colour getTitlebarSeparatorColour() const override { return juce::Colours::black; }
    juce::Colour getTitlebarTextColour() const override { return juce::Colour(106, 107, 106); }
    // Same value as for the active window, so the title text does not change when the window loses
    // focus.
    juce::Colour getTitlebarTextColourInactive() const override { return juce::Colour(106, 107, 106); }
    juce::Colour getTitlebarButtonOutlineColour() const override { return juce::Colour(180, 181, 180); }
    // Also colours the linear slider thumbs, and the disabled title bar button is a brighter shade
    // of it.
    juce::Colour getTitlebarButtonNormalFillColour() const override { return juce::Colour(180, 181, 180); }
    juce::Colour getTitlebarButtonMouseOverFillColour() const override { return juce::Colour(131, 132, 131); }
    juce::Colour getTitlebarButtonMouseDownFillColour() const override { return juce::Colour(93, 94, 93); }

    // Dialogs and call-out boxes keep this light sand, which is why the dialog text colours below
    // are dark and must not be replaced by the light text of the panels.
    juce::Colour getDialogBackgroundColour() const override { return juce::Colour(242, 237, 228); }
    juce::Colour getDialogStrokeColour() const override { return juce::Colours::black; }
    juce::Colour getDialogPrimaryTextColour() const override { return juce::Colour(64, 64, 64); }
    juce::Colour getDialogSecondaryTextColour() const override { return juce::Colour(106, 106, 106); }
    juce::Colour getDialogCaptionTextColour() const override { return juce::Colour(48, 48, 48); }

    juce::Font getPrimaryHeaderFont() const override { return makeFont(21.0f, juce::Font::plain); }
    // Also feeds the table header text and the slider thumb entry of the colour table.
    juce::Colour getPrimaryHeaderColour() const override { return juce::Colour(237, 237, 237); }
    bool getUnderlinePrimaryHeader() const override { return false; }
    juce::Font getSecondaryHeaderFont() const override { return makeFont(18.0f, juce::Font::plain); }
    juce::Colour getSecondaryHeaderColour() const override { return juce::Colour(237, 237, 237); }
    bool getCapitalizeSecondaryHeaders() const override { return false; }
    juce::Font getTertiaryHeaderFont() const override { return makeFont(18.0f, juce::Font::plain); }
    juce::Colour getTertiaryHeaderColour() const override { return juce::Colour(237, 237, 237); }

    // The outline has the same translucent mint as the fill and is painted over it, so the edge
    // looks slightly stronger than the middle. A caller that passes these getters to
    // drawListEntryBackground gets the same look for hovered, playing and selected rows.
    juce::Colour getListEntryBackgroundFillColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundStrokeColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundOverFillColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundOverStrokeColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundOnFillColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundOnStrokeColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundPlayingFillColour() const override { return rowMint(); }
    juce::Colour getListEntryBackgroundPlayingStrokeColour() const override { return rowMint(); }

    int getTableHeaderHeight() const override { return 26; }
    int getTableRowHeight() const override { return 26; }
    juce::Font getTableHeaderFont() const override
    {
        return makeFont(getTableHeaderFontSize(), juce::Font::plain);
    }
    // Follows the text size: a text size of 15 gives a header size of 12.
    float getTableHeaderFontSize() const override { return getTextFontSize() * 0.8f; }
    juce::Colour getTableHeaderTextColour() const override { return getPrimaryHeaderColour(); }
    juce::Colour getTableHeaderBackgroundColour() const override
    {
        // Half transparent, so the panel behind the header shows through; the over and down shades
        // repeat this value, and hovering a header changes nothing.
        return getBackgroundColour2().withAlpha(0.5f);
    }
    juce::Colour getTableHeaderOverBackgroundColour() const override
    {
        return getBackgroundColour2().withAlpha(0.5f);
    }
    juce::Colour getTableHeaderDownBackgroundColour() const override
    {
        return getBackgroundColour2().withAlpha(0.5f);
    }
    juce::Colour getTableHeaderVerticalSeparatorColour() const override
    {
        // A little lighter than the header itself: 29,31,35 becomes about 39,41,45, then half
        // transparent like the header, so the lines between columns stay faint.
        return getBackgroundColour2().brighter(0.05f).withAlpha(0.5f);
    }
    bool getCapitalizeTableHeaders() const override { return false; }
    /** A light arrow in place of the usual black one, which would vanish on the dark header. */
    juce::Colour getTableHeaderSortArrowColour() const override
    {
        // 153 of 255 is 60% white.
        return juce::Colours::white.withAlpha((juce::uint8) 153);
    }

    juce::Colour getNavigationEntryOverBackgroundStrokeColour() const override
    {
        return juce::Colour(78, 159, 93); // light enough that its pressed shade stands out too
    }
    juce::Colour getNavigationEntryOverBackgroundFillColour() const override
    {
        return juce::Colour(90, 99, 93); // the mint, shaded so the light row text reads on it
    }
    juce::Colour getNavigationEntryDownBackgroundStrokeColour() const override
    {
        // Derived, so it follows the hover outline: 78,159,93 becomes about 55,113,66.
        return getNavigationEntryOverBackgroundStrokeColour().darker(0.4f);
    }
    juce::Colour getNavigationEntryDownBackgroundFillColour() const override
    {
        // 90,99,93 becomes about 64,70,66 while pressed. The hover fill it starts from also backs
        // the focused highlighted text editor.
        return getNavigationEntryOverBackgroundFillColour().darker(0.4f);
    }
    juce::Colour getNavigationEntryOnOverBackgroundStrokeColour() const override
    {
        // Taken from the matching fill and not from the normal outline, so the edge stays darker
        // than the fill whatever fill is used.
        return getNavigationEntryOnOverBackgroundFillColour().darker(0.4f);
    }

    juce::Colour getBackgroundColor() const override { return juce::Colour(22, 23, 25); }
    juce::Colour getBackgroundColour2() const override { return juce::Colour(29, 31, 35); }
    juce::Colour getPrimaryTextColor() const override { return juce::Colour(221, 221, 221); }
    juce::Colour getSecondaryTextColor() const override { return juce::Colour(129, 129, 129); }
    juce::Colour getHighlightTextColour() const override { return juce::Colours::white; }
    juce::Colour getHighlightBackgroundColour() const override { return highlight(); }
    juce::Colour getNowPlayingBackgroundColour() const override { return juce::Colour(29, 31, 35); }
    juce::Colour getSeparatorColour() const override { return juce::Colours::black; }
    juce::Colour getCaretColour() const override { return juce::Colour(63, 180, 135); }
    juce::Colour getScrollbarColour() const override
    {
        // The base shade is dark, so contrasting(1.0f) yields pure white, and the result is white
        // at 35%. The scroll bar doubles that alpha while it is hovered or dragged.
        return juce::Colour(38, 35, 38).contrasting(1.0f).withAlpha(0.35f);
    }
    // brighter keeps the alpha, so the drop marker is as translucent as the rows, only paler.
    juce::Colour getDragAndDropFeedbackColour() const override { return rowMint().brighter(0.4f); }

    juce::Colour getPrimaryIconNormalFillColour() const override { return juce::Colours::white; }
    juce::Colour getPrimaryIconNormalStrokeColour() const override { return juce::Colour(110, 110, 110); }
    // darker divides each channel by 1.4: white goes to 182 when hovered and to about 130 when
    // pressed.
    juce::Colour getPrimaryIconOverFillColour() const override { return juce::Colours::white.darker(0.4f); }
    juce::Colour getPrimaryIconDownFillColour() const override
    {
        return juce::Colours::white.darker(0.4f).darker(0.4f);
    }
    juce::Colour getPrimaryIconOnNormalStrokeColour() const override
    {
        // Goes through the getter, so an icon that is switched on keeps the outline of the normal
        // state even when that one is overridden.
        return getPrimaryIconNormalStrokeColour();
    }
    juce::Colour getSecondaryIconNormalFillColour() const override { return juce::Colour(160, 161, 160); }
    juce::Colour getSecondaryIconOverFillColour() const override
    {
        // Same steps as for the primary icons, from 160 to 114 when hovered and 81 when pressed.
        return juce::Colour(160, 161, 160).darker(0.4f);
    }
    juce::Colour getSecondaryIconDownFillColour() const override
    {
        return juce::Colour(160, 161, 160).darker(0.4f).darker(0.4f);
    }

    int getThreeLinesNavigationEntryHeight() const override { return 66; }
    int getCaptionNavigationEntryHeight() const override { return 52; }

protected:
    /** The last part of the colour table, which replaces a few entries set before it. */
    void applyColors();

private:
    /** Every list row of the dark palette, in every state, is this translucent mint. */
    static juce::Colour rowMint() { return juce::Colour((juce::uint8) 151, 255, 199, (juce::uint8) 54); }
    /** The green of selections, a darker shade of the brand's 79,158,93, so the light row text reads on
        it at 4.5:1. */
    static juce::Colour highlight() { return juce::Colour(54, 108, 64); }
    /** Outlines of editors and combo boxes: the sand of the dialogs, darkened. */
    static juce::Colour controlOutline() { return juce::Colour(242, 237, 228).darker(0.5f); }

    // Components only refer to their look-and-feel and do not own it, so an instance must outlive
    // the components that use it. Debug builds report instances still alive at exit.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OVLookAndFeel)
};
} // namespace oc
