/*
 * Pins the colours of the light and dark palettes and checks what gets painted with them. Colours
 * are looked up by id or through getters and compared with literals, painting is checked by
 * drawing into images and reading single pixels, and contrast is measured over pairs of foreground
 * and background. The light theme is the shared default look-and-feel, while the dark palette is
 * created locally by the tests that use it, so a component has to be given it explicitly before
 * its colour lookups reach it. Both palettes go through the same list of contrast pairs, so a pair
 * added there is checked in both.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/OpaqueGroupComponent.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/miniplayer/MiniPlayerLookAndFeel.h>

using namespace orvane_test;
using Base = oc::OVLookAndFeelBase;

namespace
{
// One expected row of a palette: a JUCE or toolkit colour id and the exact colour, alpha included,
// that it must resolve to.
struct ColourEntry
{
    int id;
    juce::Colour value;
};

// Compares rows with what the look-and-feel itself holds, without going through a component. Ids
// that are not in the table are not checked, so a new palette colour needs a row of its own to be
// covered.
void expectTable(const juce::LookAndFeel& lf, const std::vector<ColourEntry>& table)
{
    for (const auto& e : table)
    {
        // Needed besides the comparison: for an unregistered id JUCE returns black in a release
        // build, so a row that expects black, such as the light header button text, would pass
        // with the id unset. The id is printed in hex, the way JUCE declares its ids.
        EXPECT_TRUE(lf.isColourSpecified(e.id)) << std::hex << e.id;
        EXPECT_EQ(lf.findColour(e.id), e.value) << std::hex << e.id;
    }
}
} // namespace

TEST(LightPalette, IsTheDefaultLookAndFeelAndEveryComponentReachesIt)
{
    // Addresses are compared, not colours, so a second theme object with the same values would
    // fail.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &lightTheme());
    // This component has no parent and no look-and-feel of its own, so the lookup has to end at
    // the default one.
    juce::Component anyPanel;
    EXPECT_EQ(&oc::themeOf(anyPanel), &lightTheme());
}

TEST(LightPalette, ColourTable)
{
    const auto& t = lightTheme();
    const juce::Colour accent(42, 120, 90), text(51, 51, 51), outline(147, 147, 147);
    // The uint8 casts select the withAlpha overload that takes 0 to 255. The float overload
    // expects 0 to 1, where 192 would be out of range.
    expectTable(
        t, {
               {Base::labelButtonTextColourId, juce::Colours::black.withAlpha((juce::uint8) 192)},
               {Base::headerButtonGradientStartColourId, juce::Colours::black.withAlpha((juce::uint8) 5)},
               {Base::headerButtonGradientStopColourId, juce::Colours::black.withAlpha((juce::uint8) 20)},
               // Unset, this id asserts in debug builds wherever a header button paints.
               {Base::headerButtonTextColourId, juce::Colours::black},
               {Base::mainBackgroundColourId, juce::Colours::white},
               {juce::AlertWindow::backgroundColourId, juce::Colours::white},
               {juce::AlertWindow::textColourId, text},
               {juce::ListBox::backgroundColourId, juce::Colours::transparentBlack},
               {juce::ComboBox::textColourId, text},
               {juce::ComboBox::arrowColourId, outline},
               {juce::ComboBox::buttonColourId, outline},
               {juce::ComboBox::outlineColourId, outline},
               {juce::PopupMenu::textColourId, text},
               {juce::PopupMenu::backgroundColourId, juce::Colours::white},
               {juce::PopupMenu::highlightedTextColourId, juce::Colours::white},
               {juce::PopupMenu::highlightedBackgroundColourId, accent},
               {juce::TextEditor::textColourId, text},
               {juce::TextEditor::highlightColourId, accent},
               {juce::TextEditor::highlightedTextColourId, juce::Colours::white},
               {juce::TextEditor::outlineColourId, outline},
               {juce::TextEditor::focusedOutlineColourId, outline},
               {juce::DrawableButton::textColourId, juce::Colour(80, 80, 80)},
               {juce::DrawableButton::textColourOnId, juce::Colours::white},
               {juce::DrawableButton::backgroundOnColourId, accent},
               {juce::TextButton::textColourOffId, text},
               {juce::TextButton::textColourOnId, juce::Colours::white},
               {juce::CaretComponent::caretColourId, accent},
               {juce::Slider::trackColourId, juce::Colour(119, 119, 119)},
               {juce::Slider::thumbColourId, text},
               {juce::ScrollBar::thumbColourId, outline},
           });
}

TEST(LightPalette, DerivedGetters)
{
    const auto& t = lightTheme();
    const juce::Colour accent(42, 120, 90);
    // Rows with darker or brighter pin the derivation as well as the base colour. darker(0.4f)
    // divides each channel by 1.4 and drops the fraction, so the primary icon's pressed fill goes
    // from 80 to 57 to 40 in its two steps. brighter(0.4f) divides the distance to 255 by 1.4,
    // which takes the separator's 210 to 222.
    const std::pair<juce::Colour, juce::Colour> table[] = {
        {t.getListEntryBackgroundOnFillColour(), accent},
        {t.getListEntryBackgroundOnStrokeColour(), accent},
        {t.getNavigationEntryOnBackgroundStrokeColour(), accent},
        {t.getNavigationEntryOnOverBackgroundFillColour(), accent},
        {t.getNavigationEntryOnDownBackgroundFillColour(), accent.darker(0.4f)},
        {t.getNavigationEntryOnDownBackgroundStrokeColour(), accent.darker(0.4f)},
        {t.getTableHeaderTextColour(), juce::Colour(117, 117, 117)},
        {t.getTableHeaderHorizontalSeparatorColour(), juce::Colour(210, 210, 210).brighter(0.4f)},
        {t.getPrimaryIconDownFillColour(), juce::Colour(80, 80, 80).darker(0.4f).darker(0.4f)},
        {t.getSecondaryIconDownFillColour(), juce::Colour(63, 128, 75).darker(0.4f)},
        {t.getTextEditorTextColour(), t.getPrimaryTextColor()},
    };
    // The message gives the row's position counted from 0, as the pairs carry no names.
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(table[i].first, table[i].second) << "entry " << i;
    EXPECT_TRUE(t.getSecondaryHeaderFont().isItalic());
    EXPECT_TRUE(t.getTableHeaderFont().isItalic());
    EXPECT_TRUE(t.getCapitalizeTableHeaders());
    EXPECT_EQ(t.getThreeLinesNavigationEntryHeight(), 75);
}

TEST(DarkPalette, ColourTableWithLaterEntriesReplacingEarlierOnes)
{
    // A separate object that is not installed as the default, so the rows are read from it
    // directly.
    const oc::OVLookAndFeel dark;
    const juce::Colour sand(242, 237, 228);
    // When an id is set more than once the last value wins, and these rows hold that final value.
    // The scroll-bar alpha is a float here, a fraction of full opacity: 0.35 is stored as 89 of
    // 255.
    expectTable(dark, {
                          {Base::headerButtonTextColourId, juce::Colour(48, 48, 48)},
                          {Base::mainBackgroundColourId, juce::Colour(22, 23, 25)},
                          {juce::AlertWindow::backgroundColourId, sand},
                          {juce::AlertWindow::textColourId, juce::Colour(64, 64, 64)},
                          {juce::DrawableButton::textColourId, juce::Colour(80, 80, 80)},
                          {juce::DrawableButton::backgroundOnColourId, juce::Colour(54, 108, 64)},
                          {juce::Slider::trackColourId, juce::Colour(106, 106, 106)},
                          {juce::Slider::thumbColourId, juce::Colour(237, 237, 237)},
                          {juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha(0.35f)},
                          {juce::TextEditor::outlineColourId, sand.darker(0.5f)},
                          {juce::TextEditor::textColourId, juce::Colour(221, 221, 221)},
                          {juce::ComboBox::backgroundColourId, juce::Colour(29, 31, 35)},
                          {juce::TextButton::textColourOffId, juce::Colour(45, 44, 45)},
                          {juce::TextButton::textColourOnId, juce::Colours::white},
                          {juce::Label::textColourId, juce::Colour(221, 221, 221)},
                          {juce::TooltipWindow::backgroundColourId, sand},
                          {juce::TooltipWindow::textColourId, juce::Colour(64, 64, 64)},
                          {juce::ComboBox::textColourId, juce::Colour(221, 221, 221)},
                          {juce::PopupMenu::textColourId, juce::Colour(40, 39, 40)},
                          {juce::PopupMenu::backgroundColourId, juce::Colours::white},
                          {juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(54, 108, 64)},
                      });
}

TEST(DarkPalette, EveryListRowStateIsTheSameTranslucentMint)
{
    const oc::OVLookAndFeel dark;
    // The casts make the last argument a byte alpha and not a float one; 54 of 255 is about 21
    // percent opaque, so what lies under a row shows through.
    const auto mint = juce::Colour((juce::uint8) 151, 255, 199, (juce::uint8) 54);
    // Fill and stroke are checked for the normal, hovered, selected and playing states. As they
    // are all equal, these colours alone do not tell one row state from another.
    for (const auto c :
         {dark.getListEntryBackgroundFillColour(), dark.getListEntryBackgroundStrokeColour(),
          dark.getListEntryBackgroundOverFillColour(), dark.getListEntryBackgroundOverStrokeColour(),
          dark.getListEntryBackgroundOnFillColour(), dark.getListEntryBackgroundOnStrokeColour(),
          dark.getListEntryBackgroundPlayingFillColour(), dark.getListEntryBackgroundPlayingStrokeColour()})
        EXPECT_EQ(c, mint);
    EXPECT_NEAR(dark.getTableHeaderFontSize(), 11.2f, 0.001f);
    // brighter lifts the colour channels and keeps the alpha: red goes from 151 to 180 while the
    // alpha stays at 54.
    EXPECT_EQ(dark.getDragAndDropFeedbackColour(), mint.brighter(0.4f));
}

namespace
{
// A minimal panel whose whole painting is one drawMainBackground call, so a snapshot of it shows
// what the palette draws and nothing else.
class MainPanelStandIn : public juce::Component
{
public:
    // The palette given here does the drawing, but it does not become the component's
    // look-and-feel. Callers set that separately, because colour lookups through the component
    // follow the look-and-feel.
    explicit MainPanelStandIn(Base& t, bool show = false, juce::Image i = {})
        : theme(t), showImage(show), image(i)
    {
        // The tests pick their pixels for this size: (20, 15) is the centre and (1, 1) is close to
        // a corner.
        setSize(40, 30);
    }
    void paint(juce::Graphics& g) override
    {
        // The panel passes itself along, which lets the palette find a colour set on this very
        // component.
        theme.drawMainBackground(*this, g, getWidth(), getHeight(), showImage, image);
    }

private:
    // Held by reference, so the palette has to outlive the panel.
    Base& theme;
    bool showImage;
    juce::Image image;
};
} // namespace

TEST(Palettes, MainBackgroundIsThePanelsOwnColourElseThePalettes)
{
    oc::OVLookAndFeel dark;
    struct Case
    {
        Base* theme;
        juce::Colour panelColour;
        juce::Colour expected;
    };
    // An empty colour is transparent and stands for "the panel sets none"; those rows expect the
    // palette's own background. The other rows expect the panel's colour to win.
    const Case table[] = {{&lightTheme(), {}, juce::Colours::white},
                          {&lightTheme(), juce::Colour(10, 120, 200), juce::Colour(10, 120, 200)},
                          {&dark, {}, juce::Colour(22, 23, 25)},
                          {&dark, juce::Colour(200, 20, 20), juce::Colour(200, 20, 20)}};
    for (const auto& c : table)
    {
        MainPanelStandIn panel(*c.theme);
        // Without this the dark rows would look up colours in the default light theme, since the
        // panel has no parent to inherit from.
        panel.setLookAndFeel(c.theme);
        // Setting the transparent colour would count as an override and hide the palette's
        // background, so the call is skipped for those rows.
        if (!c.panelColour.isTransparent())
            panel.setColour(Base::mainBackgroundColourId, c.panelColour);
        EXPECT_EQ(snapshot(panel).getPixelAt(20, 15), c.expected);
        // Detached before it goes out of scope, so the panel no longer refers to the palette.
        panel.setLookAndFeel(nullptr);
    }

    // The dark palette shows a valid image cropped to fill, and falls back to the colour without one.
    juce::Image picture(juce::Image::RGB, 10, 10, true);
    // A single flat colour, so cropping and scaling cannot change what a pixel should be.
    picture.clear(picture.getBounds(), juce::Colours::orange);
    // Both panels ask for an image, so the validity of the image is the one difference between
    // them.
    MainPanelStandIn withImage(dark, true, picture), invalid(dark, true, juce::Image());
    withImage.setLookAndFeel(&dark);
    invalid.setLookAndFeel(&dark);
    // The corner tells filling from fitting. To cover 40 by 30, the 10 by 10 picture is scaled by
    // 4 to 40 by 40 and loses 10 rows. Fitted inside and centred, it would be 30 by 30 with 5 bare
    // columns at each side, and x 1 would show the background.
    EXPECT_EQ(snapshot(withImage).getPixelAt(1, 1), juce::Colours::orange);
    EXPECT_EQ(snapshot(invalid).getPixelAt(1, 1), juce::Colour(22, 23, 25));
    withImage.setLookAndFeel(nullptr);
    invalid.setLookAndFeel(nullptr);
}

TEST(Palettes, DialogTitleSeparators)
{
    oc::OVLookAndFeel dark;
    juce::Image image(juce::Image::RGB, 40, 10, true);
    {
        // The braces end the Graphics object's life before the pixels are read, so its drawing is
        // complete by then.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        lightTheme().drawDialogTitleSeparator(g, 4, 40, 0);
    }
    // Grey on row 4 and untouched black on row 5 show that the light separator does not extend
    // below its row.
    EXPECT_EQ(image.getPixelAt(20, 4), juce::Colour(210, 210, 210));
    EXPECT_EQ(image.getPixelAt(20, 5), juce::Colours::black);

    // The image is used again, and the dark check reads row 4 too, so the light line has to be
    // wiped first or it would mix with the new one.
    image.clear(image.getBounds(), juce::Colours::black);
    {
        juce::Graphics g(image);
        dark.drawDialogTitleSeparator(g, 5, 40, 10);
    }
    // Strongest in the middle, fading out to the ends.
    EXPECT_GT(image.getPixelAt(20, 4).getBrightness(), image.getPixelAt(2, 4).getBrightness());
}

TEST(MiniPlayerLook, CallOutBoxDrawsOnlyItsShadowOnceAndReusesIt)
{
    oc::MiniPlayerLookAndFeel mini;
    juce::Component content;
    content.setSize(80, 60);
    // The box keeps a reference to the content, which is declared first and so outlives it.
    juce::CallOutBox box(content, {0, 0, 10, 10}, nullptr);
    // Gives the box the same 120 by 100 size as the canvas below, whatever size it chose when
    // constructed.
    box.setSize(120, 100);
    juce::Path shape;
    // Spans x 10 to 110 and y 10 to 90, which puts its centre at (60, 50), the pixel tested below,
    // far from the rounded corners.
    shape.addRoundedRectangle(10.0f, 10.0f, 100.0f, 80.0f, 5.0f);

    struct Case
    {
        Base* theme;
        bool filled;
    };
    // The light theme fills the box's shape, while the mini player look must leave the middle
    // open.
    const Case table[] = {{&lightTheme(), true}, {&mini, false}};
    for (const auto& c : table)
    {
        // Both images are new for each theme: the cache starts out null, so the first paint has to
        // create the shadow, and the canvas starts transparent, so any opaque pixel was painted by
        // this theme.
        juce::Image cached, canvas(juce::Image::ARGB, 120, 100, true);
        {
            juce::Graphics g(canvas);
            c.theme->drawCallOutBoxBackground(box, g, shape, cached);
        }
        // The cache is passed by reference, and a valid image here shows that the first paint
        // stored its shadow in it. Without one there would be no pixel data to compare further
        // down.
        ASSERT_TRUE(cached.isValid());
        // Full opacity at the centre counts as filled. The unfilled case accepts any lower alpha,
        // so a trace of shadow there does not fail the test.
        EXPECT_EQ(canvas.getPixelAt(60, 50).getAlpha() == 255, c.filled);
        if (c.filled)
            EXPECT_EQ(canvas.getPixelAt(60, 50), c.theme->getDialogBackgroundColour());

        // The second paint reuses the shadow already made.
        const auto* pixels = juce::Image::BitmapData(cached, juce::Image::BitmapData::readOnly).data;
        juce::Graphics g(canvas);
        c.theme->drawCallOutBoxBackground(box, g, shape, cached);
        // An equal data address means the cached image still uses the same pixel memory. The first
        // buffer stays alive inside the cache until a paint replaces it, so an image made anew
        // would have a different address. The contents are not compared.
        EXPECT_EQ(juce::Image::BitmapData(cached, juce::Image::BitmapData::readOnly).data, pixels);
    }
}

namespace
{
// Short names for the two contrast limits, used in the last column of the table: one for text that
// has to be read, one for outlines, icons and other marks that need only be seen.
constexpr double text = orvane_test::readableTextContrast, mark = orvane_test::visibleMarkContrast;

// One combination of colours and the lowest contrast ratio it may have; the description identifies
// the pair when it fails.
struct ContrastPair
{
    const char* what;
    juce::Colour foreground, background;
    double minimum;
};

/** What the toolkit draws on what, in one palette: text, control boundaries and state marks. */
std::vector<ContrastPair> drawnPairs(const Base& t)
{
    const auto bg = t.getBackgroundColor();
    // Looks ids up in the palette under test and not through a component, so the dark palette can
    // be measured without being installed.
    const auto id = [&](int colourId) { return t.findColour(colourId); };
    // The caption colour is asked of a real group component, not of the palette passed in, and the
    // component has to exist while the list is built.
    const oc::OpaqueGroupComponent group("group", "Storage");
    // Hovered, pressed and selected states have rows of their own because the text often keeps its
    // colour while the fill beneath it changes: the primary button's text is measured against
    // three fills. Text rows come first, marks after them. When a control starts to draw a new
    // combination, it needs a row here to be checked.
    return {
        {"primary text on the background", t.getPrimaryTextColor(), bg, text},
        {"primary text on the second background", t.getPrimaryTextColor(), t.getBackgroundColour2(), text},
        {"secondary text on the background", t.getSecondaryTextColor(), bg, text},
        {"primary header", t.getPrimaryHeaderColour(), bg, text},
        {"secondary header (section captions)", t.getSecondaryHeaderColour(), bg, text},
        {"tertiary header", t.getTertiaryHeaderColour(), bg, text},
        {"table header text", t.getTableHeaderTextColour(), t.getTableHeaderBackgroundColour(), text},
        {"highlight text on the highlight", t.getHighlightTextColour(), t.getHighlightBackgroundColour(),
         text},
        {"row text on a hovered navigation row", t.getPrimaryTextColor(),
         t.getNavigationEntryOverBackgroundFillColour(), text},
        {"row text on a pressed navigation row", t.getPrimaryTextColor(),
         t.getNavigationEntryDownBackgroundFillColour(), text},
        {"highlight text on a selected navigation row", t.getHighlightTextColour(),
         t.getNavigationEntryOnBackgroundFillColour(), text},
        {"highlight text on a selected, hovered navigation row", t.getHighlightTextColour(),
         t.getNavigationEntryOnOverBackgroundFillColour(), text},
        {"highlight text on a selected, pressed navigation row", t.getHighlightTextColour(),
         t.getNavigationEntryOnDownBackgroundFillColour(), text},
        {"row text on a hovered list row", t.getPrimaryTextColor(), t.getListEntryBackgroundOverFillColour(),
         text},
        {"row text on a playing list row", t.getPrimaryTextColor(),
         t.getListEntryBackgroundPlayingFillColour(), text},
        {"dialog text", t.getDialogPrimaryTextColour(), t.getDialogBackgroundColour(), text},
        {"dialog secondary text", t.getDialogSecondaryTextColour(), t.getDialogBackgroundColour(), text},
        {"dialog caption", t.getDialogCaptionTextColour(), t.getDialogBackgroundColour(), text},
        {"group caption on a dialog page", group.getTextColour(), t.getDialogBackgroundColour(), text},
        {"title bar text", t.getTitlebarTextColour(), t.getTitlebarBackgroundColour(), text},
        {"button-strip label on the title bar", id(Base::labelButtonTextColourId),
         t.getTitlebarBackgroundColour(), text},
        {"link button on a dialog", id(Base::labelButtonTextColourId), t.getDialogBackgroundColour(), text},
        {"combo box text", id(juce::ComboBox::textColourId), id(juce::ComboBox::backgroundColourId), text},
        {"editor text", id(juce::TextEditor::textColourId), id(juce::TextEditor::backgroundColourId), text},
        {"search field text", id(juce::TextEditor::textColourId), bg, text},
        {"search field text, focused", id(juce::TextEditor::textColourId),
         t.getNavigationEntryOverBackgroundFillColour(), text},
        {"label text", id(juce::Label::textColourId), bg, text},
        {"menu text", id(juce::PopupMenu::textColourId), id(juce::PopupMenu::backgroundColourId), text},
        {"menu highlighted text", id(juce::PopupMenu::highlightedTextColourId),
         id(juce::PopupMenu::highlightedBackgroundColourId), text},
        {"primary button text", t.getPrimaryButtonTextColour(), t.getPrimaryButtonFillColour(), text},
        {"primary button text, hovered", t.getPrimaryButtonTextColour(), t.getPrimaryButtonOverFillColour(),
         text},
        {"primary button text, pressed", t.getPrimaryButtonTextColour(), t.getPrimaryButtonDownFillColour(),
         text},
        {"secondary button text", t.getSecondaryButtonTextColour(), t.getSecondaryButtonFillColour(), text},
        {"secondary button text, pressed", t.getSecondaryButtonTextColour(),
         t.getSecondaryButtonDownFillColour(), text},
        {"text button text", id(juce::TextButton::textColourOffId), t.getSecondaryButtonFillColour(), text},
        {"text button text, pressed", id(juce::TextButton::textColourOffId),
         t.getSecondaryButtonDownFillColour(), text},
        {"text button text, on", id(juce::TextButton::textColourOnId), t.getPrimaryButtonFillColour(), text},
        {"text button text, on and pressed", id(juce::TextButton::textColourOnId),
         t.getPrimaryButtonDownFillColour(), text},

        {"scroll-bar thumb", id(juce::ScrollBar::thumbColourId), bg, mark},
        {"tick box and its tick", t.getPrimaryIconNormalStrokeColour(), bg, mark},
        {"sort arrow", t.getTableHeaderSortArrowColour(), t.getTableHeaderBackgroundColour(), mark},
        {"slider track", id(juce::Slider::trackColourId), bg, mark},
        {"slider thumb", id(juce::Slider::thumbColourId), bg, mark},
        {"combo box outline", id(juce::ComboBox::outlineColourId), bg, mark},
        {"combo box arrows", id(juce::ComboBox::arrowColourId), id(juce::ComboBox::backgroundColourId), mark},
        {"editor outline", id(juce::TextEditor::outlineColourId), bg, mark},
        {"search field outline", t.getHighlightBackgroundColour().brighter(0.4f), bg, mark},
        {"hovered navigation row outline", t.getNavigationEntryOverBackgroundStrokeColour(), bg, mark},
        {"pressed navigation row outline", t.getNavigationEntryDownBackgroundStrokeColour(), bg, mark},
        {"secondary button outline", t.getSecondaryButtonStrokeColour(), bg, mark},
        {"primary button", t.getPrimaryButtonFillColour(), bg, mark},
        {"icons", t.getPrimaryIconNormalFillColour(), bg, mark},
        {"icons' inner marks (stars, separators, discs)", t.getPrimaryIconNormalStrokeColour(), bg, mark},
        {"secondary icons", t.getSecondaryIconNormalFillColour(), bg, mark},
        {"caret", id(juce::CaretComponent::caretColourId), id(juce::TextEditor::backgroundColourId), mark},
    };
}

void expectReadable(const Base& theme)
{
    // EXPECT lets the loop go on after a failure, so one run reports every pair that falls short.
    // A ratio equal to the minimum passes. The page background is handed over as well because some
    // colours are translucent, such as the dark list rows with an alpha of 54, and their contrast
    // depends on what lies beneath. The printed colours include alpha for the same reason.
    for (const auto& pair : drawnPairs(theme))
        EXPECT_GE(orvane_test::contrastRatio(pair.foreground, pair.background, theme.getBackgroundColor()),
                  pair.minimum)
            << pair.what << ": " << pair.foreground.toDisplayString(true) << " on "
            << pair.background.toDisplayString(true);
}
} // namespace

TEST(LightPalette, TextReadsAndControlsStandOutFromWhatTheyStandOn)
{
    expectReadable(lightTheme());
}

TEST(DarkPalette, TextReadsAndControlsStandOutFromWhatTheyStandOn)
{
    // The temporary palette lives until the call returns, which is long enough because the pairs
    // hold colours by value.
    expectReadable(oc::OVLookAndFeel());
}
