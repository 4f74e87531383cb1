#include "../support/LightTheme.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/miniplayer/MiniPlayerLookAndFeel.h>

using namespace orvane_test;
using Base = oc::OVLookAndFeelBase;

namespace
{
struct ColourEntry
{
    int id;
    juce::Colour value;
};

void expectTable(const juce::LookAndFeel& lf, const std::vector<ColourEntry>& table)
{
    for (const auto& e : table)
    {
        EXPECT_TRUE(lf.isColourSpecified(e.id)) << std::hex << e.id;
        EXPECT_EQ(lf.findColour(e.id), e.value) << std::hex << e.id;
    }
}
} // namespace

TEST(LightPalette, IsTheDefaultLookAndFeelAndEveryComponentReachesIt)
{
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &lightTheme());
    juce::Component anyPanel;
    EXPECT_EQ(&oc::themeOf(anyPanel), &lightTheme());
}

TEST(LightPalette, ColourTable)
{
    const auto& t = lightTheme();
    const juce::Colour accent(63, 180, 135), text(51, 51, 51), separator(210, 210, 210);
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
               {juce::ComboBox::arrowColourId, separator},
               {juce::ComboBox::buttonColourId, separator},
               {juce::ComboBox::outlineColourId, separator},
               {juce::PopupMenu::textColourId, text},
               {juce::PopupMenu::backgroundColourId, juce::Colours::white},
               {juce::PopupMenu::highlightedTextColourId, juce::Colours::white},
               {juce::PopupMenu::highlightedBackgroundColourId, accent},
               {juce::TextEditor::textColourId, text},
               {juce::TextEditor::highlightColourId, accent},
               {juce::TextEditor::highlightedTextColourId, juce::Colours::white},
               {juce::TextEditor::outlineColourId, separator},
               {juce::TextEditor::focusedOutlineColourId, separator},
               {juce::DrawableButton::textColourId, juce::Colour(80, 80, 80)},
               {juce::DrawableButton::textColourOnId, juce::Colours::white},
               {juce::DrawableButton::backgroundOnColourId, accent},
               {juce::TextButton::textColourOffId, text},
               {juce::TextButton::textColourOnId, juce::Colours::white},
               {juce::CaretComponent::caretColourId, accent},
               {juce::Slider::trackColourId, juce::Colour(119, 119, 119)},
               {juce::Slider::thumbColourId, text},
               {juce::ScrollBar::thumbColourId, juce::Colour(248, 248, 248)},
           });
}

TEST(LightPalette, DerivedGetters)
{
    const auto& t = lightTheme();
    const juce::Colour accent(63, 180, 135);
    const std::pair<juce::Colour, juce::Colour> table[] = {
        {t.getListEntryBackgroundOnFillColour(), accent},
        {t.getListEntryBackgroundOnStrokeColour(), accent},
        {t.getNavigationEntryOnBackgroundStrokeColour(), accent},
        {t.getNavigationEntryOnOverBackgroundFillColour(), accent},
        {t.getNavigationEntryOnDownBackgroundFillColour(), accent.darker(0.4f)},
        {t.getNavigationEntryOnDownBackgroundStrokeColour(), accent.darker(0.4f)},
        {t.getTableHeaderTextColour(), juce::Colour(138, 138, 138)},
        {t.getTableHeaderHorizontalSeparatorColour(), juce::Colour(210, 210, 210).brighter(0.4f)},
        {t.getPrimaryIconDownFillColour(), juce::Colour(80, 80, 80).darker(0.4f).darker(0.4f)},
        {t.getSecondaryIconDownFillColour(), juce::Colour(63, 128, 75).darker(0.4f)},
        {t.getTextEditorTextColour(), t.getPrimaryTextColor()},
    };
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(table[i].first, table[i].second) << "entry " << i;
    EXPECT_TRUE(t.getSecondaryHeaderFont().isItalic());
    EXPECT_TRUE(t.getTableHeaderFont().isItalic());
    EXPECT_TRUE(t.getCapitalizeTableHeaders());
    EXPECT_EQ(t.getThreeLinesNavigationEntryHeight(), 75);
}

TEST(DarkPalette, ColourTableWithLaterEntriesReplacingEarlierOnes)
{
    const oc::OVLookAndFeel dark;
    const juce::Colour sand(242, 237, 228);
    expectTable(dark, {
                          {Base::headerButtonTextColourId, juce::Colour(48, 48, 48)},
                          {Base::mainBackgroundColourId, juce::Colour(22, 23, 25)},
                          {juce::AlertWindow::backgroundColourId, sand},
                          {juce::AlertWindow::textColourId, juce::Colour(64, 64, 64)},
                          {juce::DrawableButton::textColourId, juce::Colour(80, 80, 80)},
                          {juce::DrawableButton::backgroundOnColourId, juce::Colour(79, 158, 93)},
                          {juce::Slider::trackColourId, juce::Colour(106, 106, 106)},
                          {juce::Slider::thumbColourId, juce::Colour(237, 237, 237)},
                          {juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha(0.13f)},
                          {juce::TextEditor::outlineColourId, sand.darker(0.5f)},
                          {juce::TextButton::textColourOffId, juce::Colour(45, 44, 45)},
                          {juce::TextButton::textColourOnId, juce::Colour(45, 44, 45).contrasting(0.1f)},
                          {juce::Label::textColourId, juce::Colour(221, 221, 221)},
                          {juce::TooltipWindow::backgroundColourId, sand},
                          {juce::TooltipWindow::textColourId, juce::Colour(64, 64, 64)},
                          {juce::ComboBox::textColourId, juce::Colour(221, 221, 221)},
                          {juce::PopupMenu::textColourId, juce::Colour(40, 39, 40)},
                          {juce::PopupMenu::backgroundColourId, juce::Colours::white},
                          {juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(79, 158, 93)},
                      });
}

TEST(DarkPalette, EveryListRowStateIsTheSameTranslucentMint)
{
    const oc::OVLookAndFeel dark;
    const auto mint = juce::Colour((juce::uint8) 151, 255, 199, (juce::uint8) 54);
    for (const auto c :
         {dark.getListEntryBackgroundFillColour(), dark.getListEntryBackgroundStrokeColour(),
          dark.getListEntryBackgroundOverFillColour(), dark.getListEntryBackgroundOverStrokeColour(),
          dark.getListEntryBackgroundOnFillColour(), dark.getListEntryBackgroundOnStrokeColour(),
          dark.getListEntryBackgroundPlayingFillColour(), dark.getListEntryBackgroundPlayingStrokeColour()})
        EXPECT_EQ(c, mint);
    EXPECT_NEAR(dark.getTableHeaderFontSize(), 11.2f, 0.001f);
    EXPECT_EQ(dark.getDragAndDropFeedbackColour(), mint.brighter(0.4f));
}

namespace
{
class MainPanelStandIn : public juce::Component
{
public:
    explicit MainPanelStandIn(Base& t, bool show = false, juce::Image i = {})
        : theme(t), showImage(show), image(i)
    {
        setSize(40, 30);
    }
    void paint(juce::Graphics& g) override
    {
        theme.drawMainBackground(*this, g, getWidth(), getHeight(), showImage, image);
    }

private:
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
    const Case table[] = {{&lightTheme(), {}, juce::Colours::white},
                          {&lightTheme(), juce::Colour(10, 120, 200), juce::Colour(10, 120, 200)},
                          {&dark, {}, juce::Colour(22, 23, 25)},
                          {&dark, juce::Colour(200, 20, 20), juce::Colour(200, 20, 20)}};
    for (const auto& c : table)
    {
        MainPanelStandIn panel(*c.theme);
        panel.setLookAndFeel(c.theme);
        if (!c.panelColour.isTransparent())
            panel.setColour(Base::mainBackgroundColourId, c.panelColour);
        EXPECT_EQ(snapshot(panel).getPixelAt(20, 15), c.expected);
        panel.setLookAndFeel(nullptr);
    }

    // The dark palette shows a valid image cropped to fill, and falls back to the colour without one.
    juce::Image picture(juce::Image::RGB, 10, 10, true);
    picture.clear(picture.getBounds(), juce::Colours::orange);
    MainPanelStandIn withImage(dark, true, picture), invalid(dark, true, juce::Image());
    withImage.setLookAndFeel(&dark);
    invalid.setLookAndFeel(&dark);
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
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        lightTheme().drawDialogTitleSeparator(g, 4, 40, 0);
    }
    EXPECT_EQ(image.getPixelAt(20, 4), juce::Colour(210, 210, 210));
    EXPECT_EQ(image.getPixelAt(20, 5), juce::Colours::black);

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
    juce::CallOutBox box(content, {0, 0, 10, 10}, nullptr);
    box.setSize(120, 100);
    juce::Path shape;
    shape.addRoundedRectangle(10.0f, 10.0f, 100.0f, 80.0f, 5.0f);

    struct Case
    {
        Base* theme;
        bool filled;
    };
    const Case table[] = {{&lightTheme(), true}, {&mini, false}};
    for (const auto& c : table)
    {
        juce::Image cached, canvas(juce::Image::ARGB, 120, 100, true);
        {
            juce::Graphics g(canvas);
            c.theme->drawCallOutBoxBackground(box, g, shape, cached);
        }
        ASSERT_TRUE(cached.isValid());
        EXPECT_EQ(canvas.getPixelAt(60, 50).getAlpha() == 255, c.filled);
        if (c.filled)
            EXPECT_EQ(canvas.getPixelAt(60, 50), c.theme->getDialogBackgroundColour());

        // The second paint reuses the shadow already made.
        const auto* pixels = juce::Image::BitmapData(cached, juce::Image::BitmapData::readOnly).data;
        juce::Graphics g(canvas);
        c.theme->drawCallOutBoxBackground(box, g, shape, cached);
        EXPECT_EQ(juce::Image::BitmapData(cached, juce::Image::BitmapData::readOnly).data, pixels);
    }
}
