#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace oc
{
class OVButton;
class OVTextButton;
class OVToggleButton;
class LabelButton;

/** The theme interface of the whole user interface: colours, fonts, sizes, icons and the styling of
    buttons, labels and editors, plus the drawing of JUCE's widgets in the theme.

    A panel reaches it by a dynamic cast of its look-and-feel; the palettes (light, dark) implement
    the pure getters. The base keeps no state beyond JUCE's colour table.
    [[ message_thread ]]
*/
class OVLookAndFeelBase : public juce::LookAndFeel_V2
{
public:
    /** The program's own colour ids, settable per component like JUCE's. */
    enum ColourIds
    {
        labelButtonTextColourId = 0x1a00100,
        headerButtonGradientStartColourId = 0x1a00101,
        headerButtonGradientStopColourId = 0x1a00102,
        headerButtonTextColourId = 0x1a00103,
        mainBackgroundColourId = 0x1a00200
    };

    OVLookAndFeelBase();
    ~OVLookAndFeelBase() override = default;

    // Theme operations ------------------------------------------------------------------------------

    /** Paints the main window's content background; the panel is the main content panel, whose
        `mainBackgroundColourId` decides the colour. */
    virtual void drawMainBackground(juce::Component& mainPanel, juce::Graphics&, int width, int height,
                                    bool showImage, const juce::Image& image) = 0;
    /** Paints one of the program's buttons from its own twelve colours. */
    virtual void drawOVButton(juce::Graphics&, OVButton&, bool isMouseOver, bool isButtonDown);

    virtual bool getUsingNativeTitleBar() const { return true; }
    virtual int getTitleBarHeight() const { return 28; }
    virtual juce::Colour getTitlebarBackgroundColour() const = 0;
    virtual juce::Colour getTitlebarSeparatorColour() const = 0;
    virtual juce::Colour getTitlebarTextColour() const = 0;
    virtual juce::Colour getTitlebarTextColourInactive() const = 0;
    virtual juce::Colour getTitlebarButtonOutlineColour() const = 0;
    virtual juce::Colour getTitlebarButtonNormalFillColour() const = 0;
    virtual juce::Colour getTitlebarButtonMouseOverFillColour() const = 0;
    virtual juce::Colour getTitlebarButtonMouseDownFillColour() const = 0;
    virtual juce::Colour getTitlebarButtonDisabledFillColour() const;

    virtual void drawDialogTitleSeparator(juce::Graphics&, int y, int width, int height) = 0;
    virtual juce::Colour getDialogBackgroundColour() const = 0;
    virtual juce::Colour getDialogStrokeColour() const = 0;
    virtual juce::Colour getDialogPrimaryTextColour() const = 0;
    virtual juce::Colour getDialogSecondaryTextColour() const = 0;
    virtual juce::Colour getDialogCaptionTextColour() const = 0;

    virtual juce::Font getPrimaryHeaderFont() const = 0;
    virtual juce::Colour getPrimaryHeaderColour() const = 0;
    virtual bool getUnderlinePrimaryHeader() const = 0;
    virtual juce::Font getSecondaryHeaderFont() const = 0;
    virtual juce::Colour getSecondaryHeaderColour() const = 0;
    virtual bool getCapitalizeSecondaryHeaders() const = 0;
    virtual juce::Font getTertiaryHeaderFont() const = 0;
    virtual juce::Colour getTertiaryHeaderColour() const = 0;

    virtual juce::Colour getListEntryBackgroundFillColour() const = 0;
    virtual juce::Colour getListEntryBackgroundStrokeColour() const = 0;
    virtual juce::Colour getListEntryBackgroundOverFillColour() const = 0;
    virtual juce::Colour getListEntryBackgroundOverStrokeColour() const = 0;
    virtual juce::Colour getListEntryBackgroundOnFillColour() const = 0;
    virtual juce::Colour getListEntryBackgroundOnStrokeColour() const = 0;
    virtual juce::Colour getListEntryBackgroundPlayingFillColour() const = 0;
    virtual juce::Colour getListEntryBackgroundPlayingStrokeColour() const = 0;

    virtual int getTableHeaderHeight() const = 0;
    virtual int getTableRowHeight() const = 0;
    virtual juce::Font getTableHeaderFont() const = 0;
    virtual float getTableHeaderFontSize() const = 0;
    virtual juce::Colour getTableHeaderTextColour() const = 0;
    virtual juce::Colour getTableHeaderBackgroundColour() const = 0;
    virtual juce::Colour getTableHeaderOverBackgroundColour() const = 0;
    virtual juce::Colour getTableHeaderDownBackgroundColour() const = 0;
    virtual juce::Colour getTableHeaderVerticalSeparatorColour() const = 0;
    virtual juce::Colour getTableHeaderHorizontalSeparatorColour() const
    {
        return getSeparatorColour().brighter(0.4f);
    }
    virtual juce::Colour getTableHeaderSortArrowColour() const
    {
        return juce::Colours::black.withAlpha((juce::uint8) 153);
    }
    virtual bool getCapitalizeTableHeaders() const = 0;

    /** Paints a navigation row's rounded background for its state. */
    virtual void drawNavigationEntryBackground(juce::Graphics&, juce::Rectangle<int>& area, bool isOver,
                                               bool isDown, bool isOn);
    /** The fill and stroke colour of a navigation row in that state. */
    std::pair<juce::Colour, juce::Colour> getNavigationEntryFillAndStroke(bool isOver, bool isDown,
                                                                          bool isOn) const;
    // Rows are unframed until touched, and an "on" row takes the highlight; both palettes keep these.
    virtual juce::Colour getNavigationEntryBackgroundStrokeColour() const
    {
        return juce::Colours::transparentBlack;
    }
    virtual juce::Colour getNavigationEntryBackgroundFillColour() const
    {
        return juce::Colours::transparentBlack;
    }
    virtual juce::Colour getNavigationEntryOverBackgroundStrokeColour() const = 0;
    virtual juce::Colour getNavigationEntryOverBackgroundFillColour() const = 0;
    virtual juce::Colour getNavigationEntryDownBackgroundStrokeColour() const = 0;
    virtual juce::Colour getNavigationEntryDownBackgroundFillColour() const = 0;
    virtual juce::Colour getNavigationEntryOnBackgroundStrokeColour() const
    {
        return getNavigationEntryOnBackgroundFillColour();
    }
    virtual juce::Colour getNavigationEntryOnBackgroundFillColour() const
    {
        return getHighlightBackgroundColour();
    }
    virtual juce::Colour getNavigationEntryOnOverBackgroundStrokeColour() const = 0;
    virtual juce::Colour getNavigationEntryOnOverBackgroundFillColour() const
    {
        return getNavigationEntryOnBackgroundFillColour();
    }
    virtual juce::Colour getNavigationEntryOnDownBackgroundStrokeColour() const
    {
        return getNavigationEntryOnOverBackgroundStrokeColour().darker(0.4f);
    }
    virtual juce::Colour getNavigationEntryOnDownBackgroundFillColour() const
    {
        return getNavigationEntryOnOverBackgroundFillColour().darker(0.4f);
    }

    virtual juce::Colour getBackgroundColor() const = 0;
    virtual juce::Colour getBackgroundColour2() const = 0;
    virtual juce::Colour getPrimaryTextColor() const = 0;
    virtual juce::Colour getSecondaryTextColor() const = 0;
    virtual juce::Colour getHighlightTextColour() const = 0;
    virtual juce::Colour getHighlightBackgroundColour() const = 0;
    virtual juce::Colour getNowPlayingBackgroundColour() const = 0;
    virtual juce::Colour getSeparatorColour() const = 0;
    virtual juce::Colour getCaretColour() const = 0;
    virtual juce::Colour getScrollbarColour() const = 0;
    virtual juce::Colour getDragAndDropFeedbackColour() const = 0;

    virtual juce::Colour getPrimaryIconNormalFillColour() const = 0;
    virtual juce::Colour getPrimaryIconNormalStrokeColour() const = 0;
    virtual juce::Colour getPrimaryIconOverFillColour() const = 0;
    virtual juce::Colour getPrimaryIconDownFillColour() const = 0;
    virtual juce::Colour getPrimaryIconOnNormalStrokeColour() const = 0;
    virtual juce::Colour getSecondaryIconNormalFillColour() const = 0;
    virtual juce::Colour getSecondaryIconOverFillColour() const = 0;
    virtual juce::Colour getSecondaryIconDownFillColour() const = 0;

    virtual juce::Colour getPrimaryButtonTextColour() const;
    virtual juce::Colour getPrimaryButtonFillColour() const;
    virtual juce::Colour getPrimaryButtonStrokeColour() const;
    virtual juce::Colour getPrimaryButtonOverFillColour() const;
    virtual juce::Colour getPrimaryButtonOverStrokeColour() const;
    virtual juce::Colour getPrimaryButtonDownFillColour() const;
    virtual juce::Colour getPrimaryButtonDownStrokeColour() const;
    virtual juce::Colour getSecondaryButtonTextColour() const;
    virtual juce::Colour getSecondaryButtonFillColour() const;
    virtual juce::Colour getSecondaryButtonStrokeColour() const;
    virtual juce::Colour getSecondaryButtonOverFillColour() const;
    virtual juce::Colour getSecondaryButtonOverStrokeColour() const;
    virtual juce::Colour getSecondaryButtonDownFillColour() const;
    virtual juce::Colour getSecondaryButtonDownStrokeColour() const;

    virtual juce::Font getTextFont() const;
    virtual juce::Font getRegularTextFont() const;
    virtual juce::Font getRegularBigTextFont() const;
    virtual juce::Font getRegularSmallTextFont() const;
    virtual juce::Font getRegularTinyTextFont() const;
    virtual juce::Font getBoldBigTextFont() const;
    virtual float getTextFontSize() const { return 14.0f; }
    virtual float getBigTextFontSize() const { return 16.0f; }
    virtual float getSmallTextFontSize() const { return 12.0f; }
    virtual float getTinyTextFontSize() const { return 10.0f; }

    /** The named icon in the primary icon colours; never null. */
    virtual std::unique_ptr<juce::Drawable> createIcon(const juce::String& name) const;
    /** The named icon (a built-in one by name prefix, else the bundle image of that name); never null:
        an unknown name gives a drawable that paints nothing. */
    virtual std::unique_ptr<juce::Drawable> createIcon(const juce::String& name, const juce::Colour& fill,
                                                       const juce::Colour& stroke) const;

    virtual int getThreeLinesNavigationEntryHeight() const = 0;
    virtual int getCaptionNavigationEntryHeight() const = 0;

    virtual void prepareSecondaryToggleButton(OVToggleButton&, const juce::Font&);
    virtual void preparePrimaryTextButton(OVTextButton&, const juce::Font&);
    virtual void preparePrimaryButton(OVButton&);
    virtual void prepareSecondaryTextButton(OVTextButton&, const juce::Font&);
    virtual void prepareSecondaryButton(OVButton&);
    virtual void prepareDialogHeaderLabel(juce::Label&) const;
    virtual void prepareLabel(juce::Label&, const juce::Font&, const juce::Colour&) const;
    virtual void prepareEditor(juce::TextEditor&, const juce::Font&) const;
    virtual int getWidthToFitText(const LabelButton&) const;
    virtual int getWidthToFitText(const juce::Label&) const;
    virtual int getHeightToFitText(const juce::Label&) const;

    // JUCE hooks -----------------------------------------------------------------------------------

    /** The default sans-serif font is Open Sans (bold drawn semibold); every named face stays itself. */
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;

    bool areScrollbarButtonsVisible() override { return false; }
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                       bool isVertical, int thumbStart, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool isMouseOver,
                              bool isButtonDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    /** A button's text, centred inside the indents of JUCE's version 2 look (in the current font and
        colour of the graphics context). */
    static void drawButtonTextInIndents(juce::Graphics&, const juce::Button&, const juce::Font&,
                                        int maximumLines, float minimumScale);
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool isMouseOver, bool isButtonDown) override;

    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    /** Background of the program's highlighted editor. */
    void fillHighlightedTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&);
    /** Outline of the program's highlighted editor. */
    void drawHighlightedTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&);

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;

    void drawLinearSliderBackground(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                               juce::Slider&) override;

    juce::Font getTitlebarFont() const;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int width, int height,
                                    int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                    bool drawTitleTextOnLeft) override;
    void drawResizableFrame(juce::Graphics&, int width, int height, const juce::BorderSize<int>&) override;
    void fillResizableWindowBackground(juce::Graphics&, int width, int height, const juce::BorderSize<int>&,
                                       juce::ResizableWindow&) override;
    void drawResizableWindowBorder(juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                   juce::ResizableWindow&) override
    {
    }

    void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& name,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int flags) override;

    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                  juce::Image& cachedImage) override;

    // Row backgrounds, header strips and panels ---------------------------------------------------

    /** A track or feed row: nothing unless hovered, playing or selected; selected wins over playing. */
    void drawListEntryBackground(juce::Graphics&, const juce::Rectangle<int>& area, bool isMouseOver,
                                 bool isSelected, bool isPlaying, const juce::Colour& playingFill,
                                 const juce::Colour& playingStroke, const juce::Colour& selectedFill,
                                 const juce::Colour& selectedStroke) const;

    static juce::Colour getHeaderPanelGradientStartColor() { return juce::Colour(55, 58, 64); }
    static juce::Colour getHeaderPanelGradientStopColor() { return juce::Colour(39, 43, 49); }
    static juce::Colour getHeaderButtonGradientStartColor();
    static juce::Colour getHeaderButtonGradientStopColor();
    static juce::Colour getHeaderButtonMouseHoverGradientStartColor();
    static juce::Colour getHeaderButtonMouseHoverGradientStopColor();
    static juce::Colour getHeaderButtonMouseDownGradientStartColor();
    static juce::Colour getHeaderButtonMouseDownGradientStopColor();

    /** Each pixel row its own interpolated colour, so the gradient has no banding or dithering. */
    static void fillRectVerticalGradient(juce::Graphics&, const juce::Rectangle<int>& area, juce::Colour top,
                                         juce::Colour bottom);
    void drawRectHeader(juce::Graphics&, const juce::Rectangle<int>& area) const;
    void drawRoundHeader(juce::Graphics&, const juce::Rectangle<int>& area) const;
    void drawRectButtonPanel(juce::Graphics&, const juce::Rectangle<int>& area, juce::Colour top,
                             juce::Colour bottom) const;
    void drawHeaderButtonPanel(juce::Graphics&, const juce::Rectangle<int>& area, juce::Colour outline,
                               juce::Colour top, juce::Colour bottom) const;

protected:
    using FillAndStroke = std::pair<juce::Colour, juce::Colour>;
    /** The colours of a button or row for its mouse state. */
    static FillAndStroke forState(bool isOver, bool isDown, FillAndStroke normal, FillAndStroke over,
                                  FillAndStroke down);

    /** A font of that point height and style. */
    static juce::Font makeFont(float points, int styleFlags);
    /** Fills then strokes the rounded shape of a button or row, clipped to itself so the stroke's outer
        half never bleeds into neighbours. */
    static void fillAndStrokeShape(juce::Graphics&, const juce::Path& shape, juce::Colour fill,
                                   juce::Colour stroke);
    /** The inset rounded rectangle of a button, square on the connected sides. */
    static juce::Path buttonShape(const juce::Button&);
    /** The drop shadow of a call-out box, made once into the box's cached image and then reused. */
    static void drawCallOutShadow(juce::Graphics&, const juce::Path&, juce::Image& cachedImage,
                                  juce::Rectangle<int> boxBounds);
};

/** The theme of a component: its look-and-feel as the program's theme interface. Throws std::bad_cast
    when a component was given a foreign look-and-feel. */
OVLookAndFeelBase& themeOf(const juce::Component&);
} // namespace oc
