/*
 * Paints theme elements and widgets into images and checks single pixels or pixel counts against
 * the expected colours. Some tests call the theme's drawing methods directly on a blank image,
 * others take a snapshot of a real component, and those that need keyboard focus put the component
 * on screen first. Tables of states drive the tests for rows and buttons, with the state in the
 * failure label where one is given. The light theme supplies the reference colours unless a test
 * sets its own.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/HeaderButton.h>
#include <oc_juceui/controls/OVTextButton.h>

#include <map>

using namespace orvane_test;

namespace
{
// The final true clears the image to transparent, so pixels counted as visible later come from the
// drawing under test.
juce::Image blank(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true);
}

/** A row painted by the theme in one state, as the navigation and track lists paint theirs. */
class Row : public juce::Component
{
public:
    // Must be set before the row is painted, since calling an empty std::function throws.
    std::function<void(juce::Graphics&, juce::Rectangle<int>&)> painter;
    void paint(juce::Graphics& g) override
    {
        // A local copy, because the painter takes the area by non-const reference and may change
        // it.
        auto area = getLocalBounds();
        painter(g, area);
    }
};

} // namespace

TEST(WidgetDrawing, NavigationRowStates)
{
    auto& t = lightTheme();
    struct Case
    {
        bool over, down, on;
        juce::Colour fill, stroke;
    };
    // The columns are over, down and on. Down without over expects the same colours as the idle
    // row, so a press shows only while the pointer is on the row.
    const Case table[] = {
        {false, false, false, t.getNavigationEntryBackgroundFillColour(),
         t.getNavigationEntryBackgroundStrokeColour()},
        {true, false, false, juce::Colour(246, 252, 249), juce::Colour(42, 120, 90)},
        {true, true, false, juce::Colour(227, 252, 239), juce::Colour(30, 120, 85)},
        {false, true, false, t.getNavigationEntryBackgroundFillColour(),
         t.getNavigationEntryBackgroundStrokeColour()},
        {false, false, true, juce::Colour(42, 120, 90), juce::Colour(42, 120, 90)},
        {true, false, true, t.getNavigationEntryOnOverBackgroundFillColour(),
         t.getNavigationEntryOnOverBackgroundStrokeColour()},
        {true, true, true, t.getNavigationEntryOnDownBackgroundFillColour(),
         t.getNavigationEntryOnDownBackgroundStrokeColour()},
    };
    for (const auto& c : table)
    {
        Row row;
        row.setSize(100, 30);
        row.painter = [&](juce::Graphics& g, juce::Rectangle<int>& area)
        { t.drawNavigationEntryBackground(g, area, c.over, c.down, c.on); };
        const auto image = snapshot(row);
        const auto label = juce::String::formatted("over %d down %d on %d", c.over, c.down, c.on);
        // A transparent fill means that the state paints nothing at all, so there is no centre or
        // edge colour to compare.
        if (c.fill.isTransparent())
        {
            EXPECT_EQ(countVisiblePixels(image), 0) << label;
            continue;
        }
        EXPECT_EQ(image.getPixelAt(50, 15), c.fill) << label;
        // The outline's outer half is clipped away, so its pixels are part-covered blends towards the fill.
        const auto edge = image.getPixelAt(50, 0);
        EXPECT_GT(edge.getAlpha(), 100) << label;
        // Sums the differences of the three colour channels. Between the hover stroke (42, 120,
        // 90) and the hover fill (246, 252, 249) that is 204 + 132 + 159 = 495, and the edge pixel
        // has to lie on the stroke's side of the middle.
        const auto distance = [](juce::Colour a, juce::Colour b)
        {
            return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                   std::abs(a.getBlue() - b.getBlue());
        };
        // Equality is allowed because the plain "on" row has the same colour for fill and stroke,
        // which makes both distances equal.
        EXPECT_LE(distance(edge, c.stroke), distance(edge, c.fill)) << label;
    }
}

TEST(WidgetDrawing, ListRowsShowOnlyWhenFlaggedAndSelectedWinsOverPlaying)
{
    auto& t = lightTheme();
    const juce::Colour playing(238, 238, 238), selected(42, 120, 90);
    struct Case
    {
        bool over, isSelected, isPlaying;
        juce::Colour fill;
    };
    // The columns are over, selected and playing. A row that is both selected and playing expects
    // the selected colour, and hovering changes neither a playing nor a selected row. The default
    // colour {} is transparent and stands for a row that paints nothing.
    const Case table[] = {{false, false, false, {}},     {true, false, false, juce::Colour(246, 252, 249)},
                          {false, false, true, playing}, {true, false, true, playing},
                          {false, true, true, selected}, {true, true, false, selected}};
    for (const auto& c : table)
    {
        Row row;
        row.setSize(100, 30);
        row.painter = [&](juce::Graphics& g, juce::Rectangle<int>& area)
        {
            t.drawListEntryBackground(g, area, c.over, c.isSelected, c.isPlaying, playing, playing, selected,
                                      selected);
        };
        const auto image = snapshot(row);
        if (c.fill.isTransparent())
            EXPECT_EQ(countVisiblePixels(image), 0);
        else
            EXPECT_EQ(image.getPixelAt(50, 15), c.fill);
    }
}

TEST(WidgetDrawing, ScrollBarShowsOnlyItsThumbAndNothingWithoutOne)
{
    auto& t = lightTheme();
    juce::ScrollBar bar(true);
    // The thumb colour is half-transparent on purpose: the alpha read back shows the hover effect,
    // 0.4 at rest and 0.8 with the mouse over.
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::red.withAlpha(0.4f));
    for (const auto thumbSize : {0, 40})
    {
        for (const auto over : {false, true})
        {
            auto image = blank(12, 100);
            juce::Graphics g(image);
            // The thumb starts at 20 and is 40 long, so it covers rows 20 to 59. Row 5 is above it
            // and row 40 is in its middle.
            t.drawScrollbar(g, bar, 0, 0, 12, 100, true, 20, thumbSize, over, false);
            if (thumbSize == 0)
            {
                EXPECT_EQ(countVisiblePixels(image), 0);
                continue;
            }
            // No track: outside the thumb stays clear; the thumb is inset by a quarter of the bar's width.
            EXPECT_EQ(image.getPixelAt(6, 5).getAlpha(), 0);
            // A quarter of 12 is 3, so column 1 lies in the inset beside the thumb while column 6
            // is at its centre.
            EXPECT_EQ(image.getPixelAt(1, 40).getAlpha(), 0);
            EXPECT_NEAR(image.getPixelAt(6, 40).getFloatAlpha(), over ? 0.8f : 0.4f, 0.02f);
        }
    }
    EXPECT_FALSE(t.areScrollbarButtonsVisible());
}

TEST(WidgetDrawing, ComboBoxFrameIsTheOutlineColourWithoutFocusAndTheButtonColourWithIt)
{
    juce::ComboBox box;
    box.addItem("Jazz", 1);
    box.setColour(juce::ComboBox::outlineColourId, juce::Colours::red);
    box.setColour(juce::ComboBox::buttonColourId, juce::Colours::blue);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::white);
    // A JUCE component has to be showing to take the keyboard focus, so a plain snapshot would not
    // be enough for the second half of the test.
    OnScreen screen(box, 120, 28);

    auto image = snapshot(box);
    EXPECT_EQ(image.getPixelAt(60, 0), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(60, 1), juce::Colours::white); // one pixel wide

    box.grabKeyboardFocus();
    // The false excludes child components: the box itself has to hold the focus, or the blue frame
    // would prove nothing.
    ASSERT_TRUE(box.hasKeyboardFocus(false));
    image = snapshot(box);
    EXPECT_EQ(image.getPixelAt(60, 0), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(60, 1), juce::Colours::white);
}

// At the start of the range no accent pixel may appear. At 5 of 10 the highlight runs over about
// half of a 200 pixel wide slider, which must give more than 100 such pixels.
TEST(WidgetDrawing, HorizontalSliderHighlightsTheTrackUpToItsValue)
{
    const auto accent = lightTheme().getHighlightBackgroundColour();
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange(0.0, 10.0);
    slider.setSize(200, 24);
    slider.setValue(0.0);
    EXPECT_EQ(countPixels(snapshot(slider), accent, 2), 0);
    slider.setValue(5.0);
    EXPECT_GT(countPixels(snapshot(slider), accent, 2), 100);
}

// With 11 rows there are 10 steps, so row 0 has exactly the first colour and row 10 exactly the
// second. A single row has no step to divide by and must come out in the top colour.
TEST(WidgetDrawing, VerticalGradientHasOneColourPerRowAndOnlyTheTopForOneRow)
{
    auto image = blank(4, 11);
    {
        // The inner scope ends the drawing context before the image's pixels are read.
        juce::Graphics g(image);
        oc::OVLookAndFeelBase::fillRectVerticalGradient(g, {0, 0, 4, 11}, juce::Colours::black,
                                                        juce::Colours::white);
    }
    EXPECT_EQ(image.getPixelAt(1, 0), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(1, 10), juce::Colours::white);
    // Two columns of the middle row are compared with each other, which shows that the colour does
    // not change across a row.
    EXPECT_EQ(image.getPixelAt(0, 5), image.getPixelAt(3, 5));

    auto thin = blank(4, 1);
    {
        juce::Graphics g(thin);
        oc::OVLookAndFeelBase::fillRectVerticalGradient(g, {0, 0, 4, 1}, juce::Colours::red,
                                                        juce::Colours::blue);
    }
    EXPECT_EQ(thin.getPixelAt(2, 0), juce::Colours::red);
}

TEST(WidgetDrawing, ProgramButtonsPaintTheirOwnColoursForEachState)
{
    auto& t = lightTheme();
    struct Case
    {
        juce::Button::ButtonState state;
        bool toggled;
        juce::Colour fill;
    };
    // The toggle state picks the palette, secondary when off and primary when on, and the button
    // state picks the shade within it.
    const Case table[] = {{juce::Button::buttonNormal, false, t.getSecondaryButtonFillColour()},
                          {juce::Button::buttonOver, false, t.getSecondaryButtonOverFillColour()},
                          {juce::Button::buttonDown, false, t.getSecondaryButtonDownFillColour()},
                          {juce::Button::buttonNormal, true, t.getPrimaryButtonFillColour()},
                          {juce::Button::buttonOver, true, t.getPrimaryButtonOverFillColour()},
                          {juce::Button::buttonDown, true, t.getPrimaryButtonDownFillColour()}};
    for (const auto& c : table)
    {
        // A new button for each case keeps the toggle and press state of one case from reaching
        // the next.
        oc::OVTextButton button;
        t.prepareSecondaryTextButton(button, t.getRegularTextFont());
        button.setSize(80, 30);
        button.setToggleState(c.toggled, juce::dontSendNotification);
        button.setState(c.state);
        EXPECT_EQ(snapshot(button).getPixelAt(5, 15), c.fill) << (int) c.state << " " << c.toggled;

        // JUCE's own text buttons take the same theme colours.
        juce::TextButton plain;
        plain.setSize(80, 30);
        plain.setToggleState(c.toggled, juce::dontSendNotification);
        plain.setState(c.state);
        EXPECT_EQ(snapshot(plain).getPixelAt(5, 15), c.fill) << "TextButton " << (int) c.state;
    }
}

TEST(WidgetDrawing, ConnectedButtonEdgesAreSquare)
{
    juce::TextButton left, joined;
    for (auto* b : {&left, &joined})
        b->setSize(60, 30);
    joined.setConnectedEdges(juce::Button::ConnectedOnLeft);
    // The top-left corner pixel lies outside a rounded corner and inside a square one.
    EXPECT_GT(snapshot(joined).getPixelAt(0, 0).getAlpha(), snapshot(left).getPixelAt(0, 0).getAlpha() + 40);
    // The right side is connected on neither button, so its corner must be drawn alike on both.
    EXPECT_EQ(snapshot(joined).getPixelAt(59, 0).getAlpha(), snapshot(left).getPixelAt(59, 0).getAlpha());
}

TEST(WidgetDrawing, TickBoxShowsItsTickOnlyWhenTicked)
{
    auto& t = lightTheme();
    juce::ToggleButton button("Split");
    // Both images are drawn with the same arguments except for the ticked flag, so the additional
    // visible pixels in the second one belong to the tick.
    auto off = blank(30, 30), on = blank(30, 30);
    {
        juce::Graphics g(off);
        t.drawTickBox(g, button, 0, 0, 30, 30, false, true, false, false);
    }
    {
        juce::Graphics g(on);
        t.drawTickBox(g, button, 0, 0, 30, 30, true, true, false, false);
    }
    EXPECT_GT(countVisiblePixels(on), countVisiblePixels(off) + 30);
    // The unticked box must still show its frame in the icon colour; an empty image would satisfy
    // the comparison above.
    EXPECT_GT(countPixels(off, t.getPrimaryIconNormalStrokeColour(), 30), 8);
}

TEST(WidgetDrawing, SortedTableHeaderColumnShowsItsArrow)
{
    auto& t = lightTheme();
    juce::TableHeaderComponent header;
    header.addColumn("TITLE", 1, 100);
    // Where the arrow's ink sits: its widest row is at the base, so up and down arrows differ.
    std::map<int, int> widestRow;
    for (const auto flags : {0, (int) juce::TableHeaderComponent::sortedForwards,
                             (int) juce::TableHeaderComponent::sortedBackwards})
    {
        auto image = blank(100, 30);
        {
            juce::Graphics g(image);
            // The column name is passed empty, so no title text adds ink to the area where the
            // arrow is measured.
            t.drawTableHeaderColumn(g, header, "", 1, 100, 30, false, false, flags);
        }
        // The rightmost 30 of the 100 pixels, where the arrow is expected.
        const auto arrowArea = image.getClippedImage({70, 0, 30, 30});
        // Compares two truth values: without a sort flag there must be at most 20 visible pixels,
        // with either flag more than 20.
        EXPECT_EQ(countVisiblePixels(arrowArea) > 20, flags != 0) << flags;
        int widest = 0;
        for (int y = 0; y < 30; ++y)
        {
            const auto row = countVisiblePixels(arrowArea.getClippedImage({0, y, 30, 1}));
            // The strict comparison keeps the first of several equally wide rows.
            if (row > widest)
            {
                widest = row;
                widestRow[flags] = y;
            }
        }
    }
    EXPECT_NE(widestRow[juce::TableHeaderComponent::sortedForwards],
              widestRow[juce::TableHeaderComponent::sortedBackwards]);
}

TEST(WidgetDrawing, EditorOutlineThickensInTheFocusColourWhileFocused)
{
    juce::TextEditor editor;
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::red);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::blue);
    OnScreen screen(editor, 120, 30);
    auto image = snapshot(editor);
    // Pure red has no green and a light background has much, so the green channel alone tells
    // outline from background, even where the colours are slightly blended.
    EXPECT_LT(image.getPixelAt(60, 0).getGreen(), 60);  // red
    EXPECT_GT(image.getPixelAt(60, 1).getGreen(), 200); // one pixel wide: the editor's own background

    editor.grabKeyboardFocus();
    ASSERT_TRUE(editor.hasKeyboardFocus(true));
    image = snapshot(editor);
    // With focus, rows 0 and 1 are both blue: the outline has grown from one pixel to two.
    EXPECT_EQ(image.getPixelAt(60, 0), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(60, 1), juce::Colours::blue);
}

TEST(WidgetDrawing, HeaderButtonsPaintWithTheLightPalettesOwnTextColour)
{
    oc::HeaderButton button("Favourites", {});
    button.setSize(100, 26);
    const auto image = snapshot(button);
    // Smoothed glyph edges blend into the background, so the test counts pixels near black instead
    // of reading one at a fixed place.
    EXPECT_GT(countPixels(image, juce::Colours::black, 60), 10);
}
