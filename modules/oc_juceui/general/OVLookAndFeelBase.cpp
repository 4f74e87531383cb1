/*
 * Draws the controls shared by the themes and prepares buttons, labels and editors, while the
 * colours and many sizes come from getters that a theme can supply. A typical draw call picks a
 * fill and stroke for the mouse state with forState, builds a rounded outline and hands both to
 * fillAndStrokeShape. OVButton objects take another path: a prepare method stores the theme's
 * colours in the button, and drawOVButton reads them back. Strips and panels share one row-by-row
 * gradient fill, clipped to their shape first. Other colours come from JUCE's colour table by id.
 */
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/OVToggleButton.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OpenSansTypefaces.h>

namespace oc
{
namespace
{
// A rounded row or button rectangle sits half a pixel inside its area so a 1-pixel stroke is crisp.
juce::Rectangle<float> insetArea(const juce::Rectangle<int>& area)
{
    // An area of 0,0,100,26 becomes 0.5,0.5,99,25; a 1-pixel stroke centred on the left edge then
    // covers exactly x from 0 to 1.
    return {(float) area.getX() + 0.5f, (float) area.getY() + 0.5f, (float) area.getWidth() - 1.0f,
            (float) area.getHeight() - 1.0f};
}

// List rows, navigation entries and header button panels share this corner radius of 3, which is
// also the one buttonShape uses.
juce::Path roundedRow(const juce::Rectangle<int>& area)
{
    juce::Path p;
    p.addRoundedRectangle(insetArea(area), 3.0f);
    return p;
}
} // namespace

// JUCE looks for the look-and-feel on the component, then on its parents, then takes the default
// one. The cast is on a reference, so a look-and-feel of another kind throws std::bad_cast; the
// component must sit under one of these themes, or the default must be one.
OVLookAndFeelBase& themeOf(const juce::Component& component)
{
    return dynamic_cast<OVLookAndFeelBase&>(component.getLookAndFeel());
}

OVLookAndFeelBase::OVLookAndFeelBase()
{
    // These entries are written before the constructor of the derived theme runs, so a theme can
    // replace them in its own constructor.
    setColour(labelButtonTextColourId, juce::Colours::black.withAlpha((juce::uint8) 192));
    setColour(headerButtonGradientStartColourId, juce::Colours::black.withAlpha((juce::uint8) 5));
    setColour(headerButtonGradientStopColourId, juce::Colours::black.withAlpha((juce::uint8) 20));
}

// Fonts -------------------------------------------------------------------------------------------------

juce::Font OVLookAndFeelBase::makeFont(float points, int styleFlags)
{
    // The size given to the constructor is only a start: withPointHeight replaces it with the JUCE
    // height that matches the point size, using the metrics of the typeface.
    return juce::Font(points, styleFlags).withPointHeight(points);
}

juce::Font OVLookAndFeelBase::getTextFont() const
{
    // Bold, in spite of the plain name; the regular variant below is the one that buttons, menus
    // and combo boxes use.
    return makeFont(getTextFontSize(), juce::Font::bold);
}

juce::Font OVLookAndFeelBase::getRegularTextFont() const
{
    return makeFont(getTextFontSize(), juce::Font::plain);
}

juce::Font OVLookAndFeelBase::getRegularBigTextFont() const
{
    return makeFont(getBigTextFontSize(), juce::Font::plain);
}

juce::Font OVLookAndFeelBase::getRegularSmallTextFont() const
{
    return makeFont(getSmallTextFontSize(), juce::Font::plain);
}

juce::Font OVLookAndFeelBase::getRegularTinyTextFont() const
{
    return makeFont(getTinyTextFontSize(), juce::Font::plain);
}

juce::Font OVLookAndFeelBase::getBoldBigTextFont() const
{
    return makeFont(getBigTextFontSize(), juce::Font::bold);
}

juce::Font OVLookAndFeelBase::getTitlebarFont() const
{
    return makeFont(13.5f, juce::Font::plain);
}

juce::Typeface::Ptr OVLookAndFeelBase::getTypefaceForFont(const juce::Font& font)
{
    // Only fonts that ask for the default sans-serif are redirected to Open Sans. Fonts with a
    // named typeface, and styles for which no Open Sans face is returned, take JUCE's own lookup.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        if (auto face = OpenSansTypefaces::get(font.isBold(), font.isItalic()))
            return face;
    return juce::LookAndFeel::getTypefaceForFont(font);
}

// The button height is ignored, so all text buttons use one size; text that is too long is
// squeezed or wrapped when drawButtonText paints it.
juce::Font OVLookAndFeelBase::getTextButtonFont(juce::TextButton&, int)
{
    return getRegularTextFont();
}

juce::Font OVLookAndFeelBase::getPopupMenuFont()
{
    return getRegularTextFont();
}

// The same size for every box, whatever its height.
juce::Font OVLookAndFeelBase::getComboBoxFont(juce::ComboBox&)
{
    return getRegularTextFont();
}

juce::Font OVLookAndFeelBase::getAlertWindowMessageFont()
{
    return getRegularSmallTextFont();
}

juce::Font OVLookAndFeelBase::getAlertWindowFont()
{
    return getRegularTinyTextFont();
}

// Colours -----------------------------------------------------------------------------------------------

juce::Colour OVLookAndFeelBase::getTitlebarButtonDisabledFillColour() const
{
    // A normal fill of 180,181,180 becomes about 201,202,201, so a disabled button looks paler in
    // any theme.
    return getTitlebarButtonNormalFillColour().brighter(0.4f);
}

juce::Colour OVLookAndFeelBase::getPrimaryButtonTextColour() const
{
    return juce::Colours::white;
}

// The primary button's greens are darker shades of the brand greens (63,180,135 and its kin), so its white
// text reads at 4.5:1 in every state.
juce::Colour OVLookAndFeelBase::getPrimaryButtonFillColour() const
{
    // The colours of the primary and secondary buttons are set in this class and not derived from
    // the theme's palette.
    return juce::Colour(42, 120, 90);
}

juce::Colour OVLookAndFeelBase::getPrimaryButtonStrokeColour() const
{
    return juce::Colour(37, 107, 81);
}

juce::Colour OVLookAndFeelBase::getPrimaryButtonOverFillColour() const
{
    // Darker than the normal fill, so white text keeps at least the contrast it had before
    // hovering.
    return juce::Colour(35, 100, 75);
}

juce::Colour OVLookAndFeelBase::getPrimaryButtonOverStrokeColour() const
{
    return juce::Colour(27, 77, 58);
}

juce::Colour OVLookAndFeelBase::getPrimaryButtonDownFillColour() const
{
    // One small step beyond the hover fill: 35,100,75 becomes about 33,95,71.
    return getPrimaryButtonOverFillColour().darker(0.05f);
}

juce::Colour OVLookAndFeelBase::getPrimaryButtonDownStrokeColour() const
{
    return getPrimaryButtonOverStrokeColour().darker(0.05f);
}

juce::Colour OVLookAndFeelBase::getSecondaryButtonTextColour() const
{
    return juce::Colour(51, 51, 51);
}

juce::Colour OVLookAndFeelBase::getSecondaryButtonFillColour() const
{
    return juce::Colours::white;
}

juce::Colour OVLookAndFeelBase::getSecondaryButtonStrokeColour() const
{
    return juce::Colour(147, 147, 147);
}

juce::Colour OVLookAndFeelBase::getSecondaryButtonOverFillColour() const
{
    // Hovering darkens the white fill slightly while the outline gets lighter, from 147 to 173.
    return juce::Colour(235, 235, 235);
}

juce::Colour OVLookAndFeelBase::getSecondaryButtonOverStrokeColour() const
{
    return juce::Colour(173, 173, 173);
}

// A pressed secondary button is filled with its pressed outline grey, so it reads as one solid shape.
juce::Colour OVLookAndFeelBase::getSecondaryButtonDownFillColour() const
{
    // 173 becomes about 164. The pressed stroke below uses the same expression; changing only one
    // of them would bring back a visible outline.
    return getSecondaryButtonOverStrokeColour().darker(0.05f);
}

juce::Colour OVLookAndFeelBase::getSecondaryButtonDownStrokeColour() const
{
    return getSecondaryButtonOverStrokeColour().darker(0.05f);
}

juce::Colour OVLookAndFeelBase::getHeaderButtonGradientStartColor()
{
    // First step of a ladder in which each state is the one before it, slightly brighter. A panel
    // channel of 100 gives 104 for the button, 108 under the mouse and 112 when pressed, so
    // changing the panel colour moves them all.
    return getHeaderPanelGradientStartColor().brighter(0.03f);
}

juce::Colour OVLookAndFeelBase::getHeaderButtonGradientStopColor()
{
    return getHeaderPanelGradientStopColor().brighter(0.03f);
}

juce::Colour OVLookAndFeelBase::getHeaderButtonMouseHoverGradientStartColor()
{
    // Builds on the normal button shade, so the hover contrast stays the same size when the panel
    // changes.
    return getHeaderButtonGradientStartColor().brighter(0.03f);
}

juce::Colour OVLookAndFeelBase::getHeaderButtonMouseHoverGradientStopColor()
{
    return getHeaderButtonGradientStopColor().brighter(0.03f);
}

juce::Colour OVLookAndFeelBase::getHeaderButtonMouseDownGradientStartColor()
{
    // Builds on the hover shade and is the brightest of the ladder.
    return getHeaderButtonMouseHoverGradientStartColor().brighter(0.03f);
}

juce::Colour OVLookAndFeelBase::getHeaderButtonMouseDownGradientStopColor()
{
    return getHeaderButtonMouseHoverGradientStopColor().brighter(0.03f);
}

// Icons -------------------------------------------------------------------------------------------------

std::unique_ptr<juce::Drawable> OVLookAndFeelBase::createIcon(const juce::String& name) const
{
    // Hands over both colours, and the table entry decides which of them its icon uses.
    return createIcon(name, getPrimaryIconNormalFillColour(), getPrimaryIconNormalStrokeColour());
}

// The name is compared with the prefixes first and looked up as a bundle image only when none
// fits. An image whose name starts with one of the prefixes is therefore not reached by this
// method.
std::unique_ptr<juce::Drawable> OVLookAndFeelBase::createIcon(const juce::String& name,
                                                              const juce::Colour& fill,
                                                              const juce::Colour& stroke) const
{
    // The factory is a program-wide object, so this works for any theme and needs no instance of
    // the dark one.
    const auto& icons = *OVLookAndFeel::getIcons();
    using Factory = std::unique_ptr<juce::Drawable> (*)(const OVIcons&, juce::Colour, juce::Colour);
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // built once and shared by all calls.
    struct Prefix
    {
        const char* prefix;
        // Entries get both colours but pass on what suits the icon: "play" and "plus" use the
        // fill, the others use the stroke. The two favourite states bring their own fill, yellow
        // for on and transparent for off.
        Factory create;
    };
    // Longer prefixes stand before the shorter ones they contain ("playlists" before "play").
    static const Prefix prefixes[] = {
        {"deletelight",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createDeleteIconLight(s); }},
        {"delete", [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createDeleteIcon(s); }},
        {"recentradios",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createRecentlyPlayedIcon(s); }},
        {"personalradios",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createPersonalRadioOutlinedIcon(s); }},
        {"playlists", [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createPlaylistIcon(s); }},
        {"popularradios",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createPopularIcon(s); }},
        {"recommendedradios",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createRecommendedIcon(s); }},
        {"newradios", [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createNewIcon(s); }},
        {"suggestradio",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createSuggestRadioIcon(s); }},
        {"givefeedback",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createGiveFeedbackIcon(s); }},
        {"favoriteon", [](const OVIcons& i, juce::Colour, juce::Colour s)
         { return i.createFavoriteIcon(juce::Colours::yellow, s); }},
        {"favoriteoff", [](const OVIcons& i, juce::Colour, juce::Colour s)
         { return i.createFavoriteIcon(juce::Colours::transparentWhite, s); }},
        {"favoriteradios",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createFavoritesIcon(s); }},
        {"search", [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createSearchIcon(s); }},
        {"playoutlined",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createPlayOutlinedIcon(s); }},
        {"play", [](const OVIcons& i, juce::Colour f, juce::Colour) { return i.createPlayIcon(f); }},
        {"pluslight",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createPlusIconLight(s); }},
        {"plus", [](const OVIcons& i, juce::Colour f, juce::Colour) { return i.createPlusIcon(f); }},
        {"stopoutlined",
         [](const OVIcons& i, juce::Colour, juce::Colour s) { return i.createStopOutlinedIcon(s); }},
    };

    // The first match wins and case does not matter: "Playlists2" gives the playlist icon, while
    // "player" matches only "play". A new prefix must stand before any shorter prefix that it
    // starts with.
    for (const auto& p : prefixes)
        if (name.startsWithIgnoreCase(p.prefix))
            return p.create(icons, fill, stroke);

    // Not a built-in icon: a bundle image, or nothing to show (never null, so callers need no check).
    auto image = std::make_unique<juce::DrawableImage>();
    // An empty file object stands for a name that was not found; the drawable then stays without
    // an image and paints nothing.
    const auto file = Resources::ResourcePathFromName(name);
    if (file != juce::File())
        image->setImage(juce::ImageCache::getFromFile(file));
    return image;
}

// Styling -----------------------------------------------------------------------------------------------

void OVLookAndFeelBase::preparePrimaryButton(OVButton& b)
{
    // Three pairs of fill and stroke, for normal, hovered and pressed. All six arguments have the
    // same type, so the compiler does not notice a swapped pair.
    b.setColours(getPrimaryButtonFillColour(), getPrimaryButtonStrokeColour(),
                 getPrimaryButtonOverFillColour(), getPrimaryButtonOverStrokeColour(),
                 getPrimaryButtonDownFillColour(), getPrimaryButtonDownStrokeColour());
}

// Sets two groups of colours: the light one while the button is off and the primary greens while
// it is on. The values are read now; drawOVButton later takes them from the button and not from
// the theme.
void OVLookAndFeelBase::prepareSecondaryButton(OVButton& b)
{
    b.setColours(getSecondaryButtonFillColour(), getSecondaryButtonStrokeColour(),
                 getSecondaryButtonOverFillColour(), getSecondaryButtonOverStrokeColour(),
                 getSecondaryButtonDownFillColour(), getSecondaryButtonDownStrokeColour());
    // The same greens that drawButtonBackground uses for toggled JUCE buttons, so both kinds of
    // button look alike when on.
    b.setOnColours(getPrimaryButtonFillColour(), getPrimaryButtonStrokeColour(),
                   getPrimaryButtonOverFillColour(), getPrimaryButtonOverStrokeColour(),
                   getPrimaryButtonDownFillColour(), getPrimaryButtonDownStrokeColour());
}

void OVLookAndFeelBase::preparePrimaryTextButton(OVTextButton& b, const juce::Font& font)
{
    // The label needs the primary text colour, as the dark secondary text would be hard to read on
    // the green fill.
    prepareLabel(b.getLabel(), font, getPrimaryButtonTextColour());
    preparePrimaryButton(b);
}

void OVLookAndFeelBase::prepareSecondaryTextButton(OVTextButton& b, const juce::Font& font)
{
    prepareLabel(b.getLabel(), font, getSecondaryButtonTextColour());
    prepareSecondaryButton(b);
}

void OVLookAndFeelBase::prepareSecondaryToggleButton(OVToggleButton& b, const juce::Font& font)
{
    // Leaves the label with the colour for the off state and both colour groups in the button.
    prepareSecondaryTextButton(b, font);
    // Off comes first, then on: dark text on the light fill and white text on the green one,
    // matching the change of fill.
    b.setTextColours(getSecondaryButtonTextColour(), getPrimaryButtonTextColour());
}

void OVLookAndFeelBase::prepareLabel(juce::Label& label, const juce::Font& font,
                                     const juce::Colour& colour) const
{
    label.setColour(juce::Label::textColourId, colour);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centredLeft);
    // A scale of 1 forbids squeezing the letters, so text that is too wide is cut short instead.
    // getWidthToFitText gives a width that avoids this.
    label.setMinimumHorizontalScale(1.0f);
    // Without a border the text starts at the label's edge, and a width computed for the label is
    // the text plus the small reserve.
    label.setBorderSize(juce::BorderSize<int>(0));
    // The label lies on top of a button; without this it would take the clicks and hover events
    // meant for the button.
    label.setInterceptsMouseClicks(false, false);
}

// Unlike prepareLabel, this leaves the justification and the mouse handling as they were, so the
// caller sets those if needed.
void OVLookAndFeelBase::prepareDialogHeaderLabel(juce::Label& label) const
{
    label.setFont(getBoldBigTextFont());
    label.setColour(juce::Label::textColourId, getDialogCaptionTextColour());
    label.setMinimumHorizontalScale(1.0f);
    label.setBorderSize(juce::BorderSize<int>(0));
}

void OVLookAndFeelBase::prepareEditor(juce::TextEditor& editor, const juce::Font& font) const
{
    // 10 pixels from the left and 4 from the top.
    editor.setIndents(10, 4);
    // JUCE applies this font to text added later, so an editor should be prepared before it gets
    // its text.
    editor.setFont(font);
}

// For text 50 pixels wide and borders of 4 on each side the result is 50 + 4 + 4 + 3 = 61.
int OVLookAndFeelBase::getWidthToFitText(const LabelButton& b) const
{
    const auto& border = b.getBorderSize();
    return b.getFont().getStringWidth(b.getButtonText()) + border.getLeft() + border.getRight() + 3;
}

int OVLookAndFeelBase::getWidthToFitText(const juce::Label& l) const
{
    const auto border = l.getBorderSize();
    // The 3 extra pixels make up for the rounding of the measured width; without them a label that
    // may not squeeze its text could cut off the end. A label from prepareLabel has no border, so
    // text of 50 gives 53.
    return l.getFont().getStringWidth(l.getText()) + border.getLeft() + border.getRight() + 3;
}

int OVLookAndFeelBase::getHeightToFitText(const juce::Label& l) const
{
    // Rounded up so the lowest pixels are not lost: a font height of 17.2 gives 18. This is the
    // height of one line, without the label's border.
    return (int) std::ceil(l.getFont().getHeight());
}

// Shapes ------------------------------------------------------------------------------------------------

OVLookAndFeelBase::FillAndStroke OVLookAndFeelBase::forState(bool isOver, bool isDown, FillAndStroke normal,
                                                             FillAndStroke over, FillAndStroke down)
{
    // Pressed counts only under the mouse: a press dragged off the button shows it normal.
    if (isOver && isDown)
        return down;
    return isOver ? over : normal;
}

// Shared by rows, navigation entries and buttons. The stroke comes after the fill, so a
// translucent stroke mixes with the fill beneath it.
void OVLookAndFeelBase::fillAndStrokeShape(juce::Graphics& g, const juce::Path& shape, juce::Colour fill,
                                           juce::Colour stroke)
{
    // Restores the clip on return, so the caller can go on painting outside the shape.
    juce::Graphics::ScopedSaveState state(g);
    // The stroke is centred on the outline, so the clip removes its outer half and leaves about
    // half a pixel of line inside the shape.
    g.reduceClipRegion(shape);
    g.setColour(fill);
    g.fillPath(shape);
    g.setColour(stroke);
    g.strokePath(shape, juce::PathStrokeType(1.0f));
}

// A corner is rounded only when neither of the two sides that meet there joins another button.
// With a neighbour on the left, both left corners are square and both right ones round, so a row
// of buttons reads as one bar.
juce::Path OVLookAndFeelBase::buttonShape(const juce::Button& button)
{
    juce::Path p;
    const auto area = insetArea(button.getLocalBounds());
    // The four flags stand for top left, top right, bottom left and bottom right, in that order.
    p.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), 3.0f, 3.0f,
                          !(button.isConnectedOnLeft() || button.isConnectedOnTop()),
                          !(button.isConnectedOnRight() || button.isConnectedOnTop()),
                          !(button.isConnectedOnLeft() || button.isConnectedOnBottom()),
                          !(button.isConnectedOnRight() || button.isConnectedOnBottom()));
    return p;
}

// Buttons -----------------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool isMouseOver, bool isButtonDown)
{
    // The background colour that JUCE passes in is ignored, so a button colour set on a single
    // button has no effect here. The toggle state chooses the colour group and the mouse state the
    // pair within it.
    const auto [fill, stroke] =
        button.getToggleState()
            ? forState(isMouseOver, isButtonDown,
                       {getPrimaryButtonFillColour(), getPrimaryButtonStrokeColour()},
                       {getPrimaryButtonOverFillColour(), getPrimaryButtonOverStrokeColour()},
                       {getPrimaryButtonDownFillColour(), getPrimaryButtonDownStrokeColour()})
            : forState(isMouseOver, isButtonDown,
                       {getSecondaryButtonFillColour(), getSecondaryButtonStrokeColour()},
                       {getSecondaryButtonOverFillColour(), getSecondaryButtonOverStrokeColour()},
                       {getSecondaryButtonDownFillColour(), getSecondaryButtonDownStrokeColour()});
    fillAndStrokeShape(g, buttonShape(button), fill, stroke);
}

void OVLookAndFeelBase::drawOVButton(juce::Graphics& g, OVButton& b, bool isMouseOver, bool isButtonDown)
{
    // The same choice as in drawButtonBackground, but the colours come from the button, where a
    // prepare method or other code has put them.
    const auto [fill, stroke] =
        b.getToggleState() ? forState(isMouseOver, isButtonDown, {b.getFillOnColour(), b.getStrokeOnColour()},
                                      {b.getOverFillOnColour(), b.getOverStrokeOnColour()},
                                      {b.getDownFillOnColour(), b.getDownStrokeOnColour()})
                           : forState(isMouseOver, isButtonDown, {b.getFillColour(), b.getStrokeColour()},
                                      {b.getOverFillColour(), b.getOverStrokeColour()},
                                      {b.getDownFillColour(), b.getDownStrokeColour()});
    fillAndStrokeShape(g, buttonShape(b), fill, stroke);
}

void OVLookAndFeelBase::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    const auto id =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // Looked up in the look-and-feel and not on the button, so a text colour set on one button is
    // not used. Disabled text is drawn at half strength.
    g.setColour(findColour(id).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    drawButtonTextInIndents(g, button, font, 2, 0.7f);
}

// For a 100x30 button and a font height of 20, yIndent is 4, cornerSize 15 and textHeight 12. Each
// side is then indented by min(12, 2 + 15 / 2) = 9, which leaves 82 pixels for the text. A side
// that joins another button needs no room for a round corner and gets 2 + 15 / 4 = 5. The
// divisions are whole-number divisions.
void OVLookAndFeelBase::drawButtonTextInIndents(juce::Graphics& g, const juce::Button& button,
                                                const juce::Font& font, int maximumLines, float minimumScale)
{
    // Low buttons get less than 4 pixels, so some height remains for the text: a height of 10
    // gives 3.
    const auto yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const auto cornerSize = juce::jmin(button.getHeight(), button.getWidth()) / 2;
    const auto textHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin(textHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin(textHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;
    // A button narrower than its two indents is drawn without text.
    if (textWidth > 0)
        g.drawFittedText(button.getButtonText(), leftIndent, yIndent, textWidth,
                         button.getHeight() - yIndent * 2, juce::Justification::centred, maximumLines,
                         minimumScale);
}

void OVLookAndFeelBase::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                                         bool isButtonDown)
{
    const auto font = getRegularTextFont();
    // The box scales with the font and not with the button; a font height of 20 gives 22.
    const auto boxSize = font.getHeight() * 1.1f;
    // Centred vertically in the button and 4 pixels from its left edge.
    drawTickBox(g, button, 4.0f, ((float) button.getHeight() - boxSize) * 0.5f, boxSize, boxSize,
                button.getToggleState(), button.isEnabled(), isMouseOver, isButtonDown);

    g.setFont(font);
    // Looked up on the button, so a single toggle button can have its own text colour.
    g.setColour(button.findColour(juce::ToggleButton::textColourId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    // With a box of 22 the text starts at 27. The visible square takes only about 70% of the box
    // width, which gives the gap before the text.
    const auto textX = (int) boxSize + 5;
    g.drawFittedText(button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                     juce::Justification::centredLeft, 10, 0.7f);
}

void OVLookAndFeelBase::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool isEnabled, bool isMouseOver, bool isButtonDown)
{
    // The order of the tests sets the precedence: disabled hides both mouse states, and pressed
    // counts before hovered.
    auto colour = getPrimaryIconNormalStrokeColour();
    if (!isEnabled)
        colour = colour.withAlpha(0.4f);
    else if (isButtonDown)
        colour = getSecondaryButtonDownStrokeColour().darker(0.4f).darker(0.4f);
    else if (isMouseOver)
        colour = getPrimaryIconNormalStrokeColour().darker(0.4f);

    // The square is smaller than the given area: for w = 22 its side is 14.9, and with h = 22 its
    // top lies 3.3 below y.
    const auto side = 0.7f * w - 0.5f;
    g.setColour(colour);
    g.drawRoundedRectangle(x + 0.25f, y + (h - 0.7f * w) * 0.5f, side, side, 2.0f, 1.0f);

    if (ticked)
    {
        juce::Path tick;
        // Drawn on a 9x9 grid that is scaled to the area. For 22x22 the tick runs from about x 3.7
        // to 14.7 and starts at the very top of the area, so its long arm rises above the square.
        tick.startNewSubPath(1.5f, 3.0f);
        tick.lineTo(3.0f, 6.0f);
        tick.lineTo(6.0f, 0.0f);
        g.strokePath(tick, juce::PathStrokeType(2.5f),
                     juce::AffineTransform::scale(w / 9.0f, h / 9.0f).translated(x, y));
    }
}

// Scroll bars -------------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                      int height, bool isVertical, int thumbStart, int thumbSize,
                                      bool isMouseOver, bool isMouseDown)
{
    // No thumb to show, so the bar stays empty.
    if (thumbSize <= 0)
        return;

    // A quarter of the bar's thickness is left free around the thumb: a vertical bar 12 wide gives
    // t = 3 and a thumb 6 wide, shortened by 3 at both ends.
    const auto t = (float) (isVertical ? width : height) * 0.25f;
    const auto thumb = isVertical ? juce::Rectangle<float>((float) x + t, (float) thumbStart + t,
                                                           (float) width - 2 * t, (float) thumbSize - 2 * t)
                                  : juce::Rectangle<float>((float) thumbStart + t, (float) y + t,
                                                           (float) thumbSize - 2 * t, (float) height - 2 * t);
    // A very short thumb can vanish after the margins: with t = 3, a size of 6 leaves no length.
    if (thumb.isEmpty())
        return;

    const auto active = isMouseOver || isMouseDown;
    auto colour = bar.findColour(juce::ScrollBar::thumbColourId);
    // The doubled alpha is capped at fully opaque: 0.35 becomes 0.7, while a thumb colour of 0.5
    // or more ends up solid.
    if (active)
        colour = colour.withMultipliedAlpha(2.0f);
    // Half of the shorter side gives fully round ends in both directions.
    const auto corner = juce::jmin(thumb.getWidth(), thumb.getHeight()) * 0.5f;
    g.setColour(colour);
    g.fillRoundedRectangle(thumb, corner);
    // The outline is derived from the fill, so it stays visible on light and dark thumbs, and is
    // stronger while the bar is in use.
    g.setColour(colour.contrasting(active ? 0.2f : 0.1f));
    g.drawRoundedRectangle(thumb, corner, 1.0f);
}

// Editors -----------------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                              juce::TextEditor& editor)
{
    // The argument true also counts focus held by a child component. A read-only editor keeps the
    // plain outline, as typing has no effect there.
    const auto focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    const auto t = focused ? 2.0f : 1.0f;
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    // The rectangle is moved in by half the line width, so the whole stroke stays within the
    // component: a 2-pixel line covers 0 to 2.
    g.drawRoundedRectangle(t / 2, t / 2, (float) width - t, (float) height - t, 3.0f, t);
}

void OVLookAndFeelBase::fillHighlightedTextEditorBackground(juce::Graphics& g, int width, int height,
                                                            juce::TextEditor& editor)
{
    // Covers the full area first, so the corners outside the rounded shape do not keep old pixels.
    g.fillAll(getBackgroundColor());
    const auto focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    // Without focus the rounded shape has the background's own colour and cannot be seen.
    g.setColour(focused ? getNavigationEntryOverBackgroundFillColour() : getBackgroundColor());
    g.fillRoundedRectangle(1.0f, 1.0f, (float) width - 2, (float) height - 2, 3.0f);
}

void OVLookAndFeelBase::drawHighlightedTextEditorOutline(juce::Graphics& g, int width, int height,
                                                         juce::TextEditor& editor)
{
    const auto focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    juce::Path shape;
    // Must match the rounded shape that fillHighlightedTextEditorBackground fills, or the outline
    // and the fill would drift apart.
    shape.addRoundedRectangle(1.0f, 1.0f, (float) width - 2, (float) height - 2, 3.0f);
    juce::Graphics::ScopedSaveState state(g);
    // Cuts off the outer half of the 2-pixel stroke, leaving a 1-pixel line inside the shape.
    g.reduceClipRegion(shape);
    g.setColour(focused ? getHighlightBackgroundColour() : getHighlightBackgroundColour().brighter(0.4f));
    g.strokePath(shape, juce::PathStrokeType(2.0f));
}

// Menus and combo boxes ---------------------------------------------------------------------------------

void OVLookAndFeelBase::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // A plain fill over the whole menu, without a border.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void OVLookAndFeelBase::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                     int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));
    // The argument false counts only focus on the box itself.
    const auto focused = box.isEnabled() && box.hasKeyboardFocus(false);
    // The button colour serves as the focus colour of the outline, so a theme that sets both ids
    // to one value shows no difference on focus.
    g.setColour(box.findColour(focused ? juce::ComboBox::buttonColourId : juce::ComboBox::outlineColourId));
    g.drawRect(0, 0, width, height, 1);

    const auto bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    juce::Path arrows;
    // Two arrowheads pointing up and down. In a 20x20 button area at 0,0 the upper one has its tip
    // at 10,5 and its base at y 9 from x 6 to 14; the lower one mirrors it with its tip at 10,15
    // and its base at y 11.
    arrows.addTriangle(bx + bw * 0.5f, by + bh * 0.25f, bx + bw * 0.7f, by + bh * 0.45f, bx + bw * 0.3f,
                       by + bh * 0.45f);
    arrows.addTriangle(bx + bw * 0.5f, by + bh * 0.75f, bx + bw * 0.7f, by + bh * 0.55f, bx + bw * 0.3f,
                       by + bh * 0.55f);
    g.setColour(
        box.findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrows);
}

// Sliders -----------------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float, float,
                                                   const juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto track = slider.findColour(juce::Slider::trackColourId);
    if (slider.isHorizontal())
    {
        // Centres a track 3.5 thick: in a height of 20 it runs from 8.25 to 11.75 below y.
        const auto top = (float) y + (float) height * 0.5f - 1.75f;
        g.setColour(track);
        g.fillRect((float) x, top, (float) width, 3.5f);
        // Only the part left of the thumb is highlighted; at the lowest position there is nothing
        // to fill.
        if (sliderPos > (float) x)
        {
            g.setColour(getHighlightBackgroundColour());
            g.fillRect((float) x, top, sliderPos - (float) x, 3.5f);
        }
        // Vertical sliders take the shaded style below, which has no highlighted part.
        return;
    }

    const auto left = (float) x + (float) width * 0.5f - 1.75f;
    juce::Path bar;
    // JUCE limits the radius to half the bar's width, here 1.75, so the ends are fully round.
    bar.addRoundedRectangle(left, (float) y, 3.5f, (float) height, 5.0f);
    // A disabled slider gets a weaker shadow, 13% black instead of 25%, so it looks flatter.
    const auto dark = track.overlaidWith(juce::Colours::black.withAlpha(slider.isEnabled() ? 0.25f : 0.13f));
    // The alpha 0x14 is 20 of 255, about 8% black. The gradient runs across the narrow width from
    // dark to light, which makes the bar look sunken.
    const auto light = track.overlaidWith(juce::Colour(0x14000000));
    g.setGradientFill(juce::ColourGradient(dark, left, 0.0f, light, left + 3.5f, 0.0f, false));
    g.fillPath(bar);
    g.setColour(juce::Colour(0x4c000000));
    g.strokePath(bar, juce::PathStrokeType(0.5f));
}

void OVLookAndFeelBase::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A disabled slider does not react to the mouse.
    const auto hot = slider.isMouseOverOrDragging() && slider.isEnabled();
    const auto colour = hot ? getTitlebarButtonMouseOverFillColour() : getTitlebarButtonNormalFillColour();
    // Two pixels less than the radius the layout works with, which leaves some room around the
    // thumb.
    const auto radius = (float) (getSliderThumbRadius(slider) - 2);
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // Single-value sliders get a flat disc: one coordinate follows the slider position, the other
    // is the middle of the track.
    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
    {
        const auto cx = style == juce::Slider::LinearVertical ? fx + fw * 0.5f : sliderPos;
        const auto cy = style == juce::Slider::LinearVertical ? sliderPos : fy + fh * 0.5f;
        g.setColour(colour);
        g.fillEllipse(cx - radius, cy - radius, radius * 2, radius * 2);
        return;
    }

    // The two- and three-value styles keep JUCE's glass thumbs, in the theme's colour.
    const auto outline = slider.isEnabled() ? 0.8f : 0.3f;
    // The sphere marks the current value of a three-value slider; the pointers for the minimum and
    // maximum follow below, so they are painted over it where they meet.
    if (style == juce::Slider::ThreeValueVertical)
        drawGlassSphere(g, fx + fw * 0.5f - radius, sliderPos - radius, radius * 2, colour, outline);
    else if (style == juce::Slider::ThreeValueHorizontal)
        drawGlassSphere(g, sliderPos - radius, fy + fh * 0.5f - radius, radius * 2, colour, outline);

    // The two pointers lie on either side of the centre line so they do not cover each other. With
    // x 0, width 40 and radius 7, the minimum spans 6 to 20 and the maximum 20 to 34. jmax and
    // jmin keep them inside a narrow slider.
    if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        const auto sr = juce::jmin(radius, fw * 0.4f);
        drawGlassPointer(g, juce::jmax(0.0f, fx + fw * 0.5f - radius * 2), minSliderPos - radius, radius * 2,
                         colour, outline, 1);
        drawGlassPointer(g, juce::jmin(fx + fw - radius * 2, fx + fw * 0.5f), maxSliderPos - sr, radius * 2,
                         colour, outline, 3);
    }
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        // The horizontal case swaps the axes: the minimum pointer lies above the centre line and
        // the maximum below it.
        const auto sr = juce::jmin(radius, fh * 0.4f);
        drawGlassPointer(g, minSliderPos - sr, juce::jmax(0.0f, fy + fh * 0.5f - radius * 2), radius * 2,
                         colour, outline, 2);
        drawGlassPointer(g, maxSliderPos - radius, juce::jmin(fy + fh - radius * 2, fy + fh * 0.5f),
                         radius * 2, colour, outline, 4);
    }
}

// Windows -----------------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int width,
                                                   int height, int, int, const juce::Image*, bool)
{
    const auto font = getTitlebarFont();
    g.fillAll(getTitlebarBackgroundColour());
    g.setFont(font);
    g.setColour(window.isActiveWindow() ? getTitlebarTextColour() : getTitlebarTextColourInactive());
    // Limited to the bar's width, so the start position below cannot become negative; a longer
    // title ends in an ellipsis.
    const auto textWidth = juce::jmin(width, font.getStringWidth(window.getName()));
    // Centred over the whole bar: in a width of 300, a title of 100 starts at 100. The icon and
    // the free text area that JUCE passes in are ignored.
    g.drawText(window.getName(), (width - textWidth) / 2, 0, textWidth, height,
               juce::Justification::centredTop, true);
}

void OVLookAndFeelBase::drawResizableFrame(juce::Graphics& g, int width, int height,
                                           const juce::BorderSize<int>& border)
{
    // A window without a border, such as one that cannot be resized, gets no frame.
    if (border.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state(g);
    // Keeps the content area out of the clip, so the frame is painted only within the border.
    g.excludeClipRegion(border.subtractedFrom(juce::Rectangle<int>(width, height)));
    g.setColour(juce::Colours::black);
    g.drawRect(0, 0, width, height, 1);
}

void OVLookAndFeelBase::fillResizableWindowBackground(juce::Graphics& g, int, int,
                                                      const juce::BorderSize<int>&,
                                                      juce::ResizableWindow& window)
{
    // The window's own colour and not a theme getter, so each window can choose its background.
    g.fillAll(window.getBackgroundColour());
}

// Tables ------------------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll(getTableHeaderBackgroundColour());
    g.setColour(getTableHeaderVerticalSeparatorColour());
    // The argument true counts visible columns only, so hidden ones leave no stray separators.
    for (int i = 0; i < header.getNumColumns(true); ++i)
    {
        // The separator takes the last pixel of its column: a column from 0 to 80 has its line at
        // 79.
        const auto right = header.getColumnPosition(i).getRight() - 1;
        // One pixel shorter than the header, which leaves the bottom row to the horizontal line.
        g.fillRect(right, 0, 1, header.getHeight() - 1);
    }
    g.setColour(getTableHeaderHorizontalSeparatorColour());
    // A 1-pixel line centred half a pixel above the bottom covers exactly the last row: for a
    // height of 26 that is 25 to 26.
    const auto y = (float) header.getHeight() - 0.5f;
    g.drawLine(0.0f, y, (float) header.getWidth(), y, 1.0f);
}

void OVLookAndFeelBase::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&,
                                              const juce::String& name, int, int width, int height, bool,
                                              bool, int flags)
{
    // Marks the right end of the free space; it moves left when a sort arrow needs room.
    auto right = (float) width - 4.0f;
    const auto forwards = (flags & juce::TableHeaderComponent::sortedForwards) != 0;
    const auto backwards = (flags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // In a height of 26, forwards puts the tip at 9.1 and the base at 16.9, so the arrow
        // points up; backwards swaps the two and it points down.
        const auto top = (float) height * (forwards ? 0.35f : 0.65f);
        const auto bottom = (float) height - top;
        const auto w = (float) height * 0.5f;
        // For a width of 100 and a height of 26 the arrow is 13 wide and runs from 79.75 to 92.75.
        const auto x = right - w * 1.25f;
        juce::Path arrow;
        arrow.addTriangle(x, bottom, x + w * 0.5f, top, x + w, bottom);
        g.setColour(getTableHeaderSortArrowColour());
        g.fillPath(arrow);
        // The text now ends where the arrow begins: 75 pixels remain in the example instead of 92,
        // so a long name is squeezed and does not run under the arrow.
        right = x;
    }
    g.setColour(getTableHeaderTextColour());
    g.setFont(getTableHeaderFont());
    g.drawFittedText(name, 4, 0, (int) right - 4, height, juce::Justification::centredLeft, 1, 0.7f);
}

// Call-out boxes ----------------------------------------------------------------------------------------

void OVLookAndFeelBase::drawCallOutShadow(juce::Graphics& g, const juce::Path& path, juce::Image& cachedImage,
                                          juce::Rectangle<int> boxBounds)
{
    // The shadow is rendered once and then reused, as blurring is costly. Neither the path nor the
    // size is compared with the cached image, so the owner must clear the image when the box
    // changes shape.
    if (cachedImage.isNull())
    {
        // At least 1x1, as an image needs a positive size; it starts fully transparent, so only
        // the shadow is visible.
        cachedImage = juce::Image(juce::Image::ARGB, juce::jmax(1, boxBounds.getWidth()),
                                  juce::jmax(1, boxBounds.getHeight()), true);
        // Lives only in this block, so painting into the image has ended before it is drawn below.
        juce::Graphics shadow(cachedImage);
        juce::DropShadow(juce::Colours::black.withAlpha(0.7f), 8, {0, 2}).drawForPath(shadow, path);
    }
    g.drawImageAt(cachedImage, 0, 0);
}

void OVLookAndFeelBase::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g,
                                                 const juce::Path& path, juce::Image& cachedImage)
{
    // The shadow goes first, so the box covers the part of it that lies under the box.
    drawCallOutShadow(g, path, cachedImage, box.getLocalBounds());
    g.setColour(getDialogBackgroundColour());
    g.fillPath(path);
    g.setColour(juce::Colours::black);
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

// Rows, header strips and panels ------------------------------------------------------------------------

void OVLookAndFeelBase::drawListEntryBackground(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isMouseOver, bool isSelected, bool isPlaying,
                                                const juce::Colour& playingFill,
                                                const juce::Colour& playingStroke,
                                                const juce::Colour& selectedFill,
                                                const juce::Colour& selectedStroke) const
{
    // A row in no special state is not painted, so the list's own background stays visible.
    if (!isMouseOver && !isSelected && !isPlaying)
        return;

    auto fill = getListEntryBackgroundFillColour();
    auto stroke = getListEntryBackgroundStrokeColour();
    if (isMouseOver)
    {
        fill = getListEntryBackgroundOverFillColour();
        stroke = getListEntryBackgroundOverStrokeColour();
    }
    // Later tests replace earlier ones, so selected wins over playing and playing over hovered.
    // The playing and selected colours come from the caller, which lets a list use its own.
    if (isPlaying)
    {
        fill = playingFill;
        stroke = playingStroke;
    }
    if (isSelected)
    {
        fill = selectedFill;
        stroke = selectedStroke;
    }
    // The row is inset by half a pixel, so neighbouring rows keep a thin gap between their shapes.
    fillAndStrokeShape(g, roundedRow(area), fill, stroke);
}

// Returns the colours without painting, so code that draws an entry in another way can match
// drawNavigationEntryBackground.
std::pair<juce::Colour, juce::Colour>
OVLookAndFeelBase::getNavigationEntryFillAndStroke(bool isOver, bool isDown, bool isOn) const
{
    // Being on selects a separate set of colours with its own hovered and pressed shades, so the
    // current entry still reacts to the mouse.
    if (!isOn)
        return forState(
            isOver, isDown,
            {getNavigationEntryBackgroundFillColour(), getNavigationEntryBackgroundStrokeColour()},
            {getNavigationEntryOverBackgroundFillColour(), getNavigationEntryOverBackgroundStrokeColour()},
            {getNavigationEntryDownBackgroundFillColour(), getNavigationEntryDownBackgroundStrokeColour()});
    return forState(
        isOver, isDown,
        {getNavigationEntryOnBackgroundFillColour(), getNavigationEntryOnBackgroundStrokeColour()},
        {getNavigationEntryOnOverBackgroundFillColour(), getNavigationEntryOnOverBackgroundStrokeColour()},
        {getNavigationEntryOnDownBackgroundFillColour(), getNavigationEntryOnDownBackgroundStrokeColour()});
}

void OVLookAndFeelBase::drawNavigationEntryBackground(juce::Graphics& g, juce::Rectangle<int>& area,
                                                      bool isOver, bool isDown, bool isOn)
{
    // The pair is unpacked in the order fill, stroke.
    const auto [fill, stroke] = getNavigationEntryFillAndStroke(isOver, isDown, isOn);
    fillAndStrokeShape(g, roundedRow(area), fill, stroke);
}

void OVLookAndFeelBase::fillRectVerticalGradient(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 juce::Colour top, juce::Colour bottom)
{
    // Painted one pixel row at a time, into whatever clip the caller has set; callers with round
    // corners must clip first.
    const auto height = area.getHeight();
    // With a single row, the division by height - 1 below would be a division by zero. An empty
    // area also ends here and paints nothing.
    if (height <= 1)
    {
        g.setColour(top);
        g.fillRect(area);
        return;
    }
    for (int i = 0; i < height; ++i)
    {
        // The first row is exactly the top colour and the last exactly the bottom colour: a height
        // of 5 uses 0, 0.25, 0.5, 0.75 and 1.
        g.setColour(top.interpolatedWith(bottom, (float) i / (float) (height - 1)));
        g.fillRect(area.getX(), area.getY() + i, area.getWidth(), 1);
    }
}

void OVLookAndFeelBase::drawRectHeader(juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    // Uses the normal header button shades, so a header strip and a resting header button look the
    // same.
    fillRectVerticalGradient(g, area, getHeaderButtonGradientStartColor(),
                             getHeaderButtonGradientStopColor());
}

void OVLookAndFeelBase::drawRoundHeader(juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    const auto inset = insetArea(area);
    juce::Path shape;
    // Only the two upper corners are round, so the strip can sit flush on the content below it.
    shape.addRoundedRectangle(inset.getX(), inset.getY(), inset.getWidth(), inset.getHeight(), 6.0f, 6.0f,
                              true, true, false, false);
    juce::Graphics::ScopedSaveState state(g);
    // Set before the gradient, whose full-width rows would otherwise fill the round corners.
    g.reduceClipRegion(shape);
    fillRectVerticalGradient(g, area, getHeaderButtonGradientStartColor(),
                             getHeaderButtonGradientStopColor());
    // A highlight along the top edge: white at about 25% that fades to nothing over 6 pixels, the
    // height of the round corners, so the straight sides show no light line.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha((juce::uint8) 64), inset.getX(),
                                           inset.getY(), juce::Colours::white.withAlpha((juce::uint8) 0),
                                           inset.getX(), inset.getY() + 6.0f, false));
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    // Drawn last, so the dark base line covers the stroke along the bottom edge.
    g.setColour(juce::Colours::black);
    const auto y = (float) area.getBottom() - 0.5f;
    g.drawLine((float) area.getX(), y, (float) area.getRight(), y, 1.0f);
}

void OVLookAndFeelBase::drawRectButtonPanel(juce::Graphics& g, const juce::Rectangle<int>& area,
                                            juce::Colour top, juce::Colour bottom) const
{
    juce::Graphics::ScopedSaveState state(g);
    const auto inset = insetArea(area);
    // Rounds the inset back out to whole pixels: 0.5 to 99.5 becomes 0 to 100, so the clip keeps
    // painting within the given area.
    g.reduceClipRegion(inset.getSmallestIntegerContainer());
    fillRectVerticalGradient(g, area, top, bottom);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 192));
    // The outline comes after the gradient, which would otherwise cover it; at 192 of 255 it lets
    // some of the gradient through.
    g.drawRect(inset, 1.0f);
}

void OVLookAndFeelBase::drawHeaderButtonPanel(juce::Graphics& g, const juce::Rectangle<int>& area,
                                              juce::Colour outline, juce::Colour top,
                                              juce::Colour bottom) const
{
    const auto shape = roundedRow(area);
    juce::Graphics::ScopedSaveState state(g);
    // Serves twice: it keeps the gradient rows out of the round corners and trims the outer half
    // of the outline, as in fillAndStrokeShape.
    g.reduceClipRegion(shape);
    fillRectVerticalGradient(g, area, top, bottom);
    g.setColour(outline);
    g.strokePath(shape, juce::PathStrokeType(1.0f));
}
} // namespace oc
