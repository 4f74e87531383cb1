/*
 * Runs the look sheet tool as a child process and checks the picture it writes against the listing
 * it prints. The listing gives the rectangle and name of each cell, and the test uses the
 * rectangles to cut the cells out of the picture and see whether something was drawn. The names
 * show that the light and dark halves match and that the expected controls are present.
 */
#include "../support/LightTheme.h"

#include <common/TempFolder.h>

using namespace orvane_test;

// The look sheet is reviewed by eye; the test guards what a person would notice first: a missing file, a
// wrong size or an empty cell.
TEST(LookSheet, ShowsEveryIconAndWidgetInBothPalettesWithoutAnEmptyCell)
{
    TempFolder folder;
    const auto out = folder.getChild("sheet.png");
    juce::ChildProcess tool;
    ASSERT_TRUE(tool.start(juce::StringArray{ORVANE_LOOKSHEET_TOOL, out.getFullPathName()}));
    // Reads until the tool closes its output and only then waits for the exit. In the other order
    // a long listing could fill the pipe and leave both sides waiting.
    const auto listing = tool.readAllProcessOutput();
    ASSERT_TRUE(tool.waitForProcessToFinish(60000));
    ASSERT_EQ(tool.getExitCode(), 0u) << listing;

    const auto image = juce::ImageFileFormat::loadFrom(out);
    ASSERT_TRUE(image.isValid());

    juce::StringArray lines;
    lines.addLines(listing);
    lines.removeEmptyStrings();
    int cells = 0, lightCells = 0;
    juce::Rectangle<int> covered;
    for (const auto& line : lines)
    {
        // A line has six parts, such as "cell 10 20 30 40 light:Panel": x, y, width, height and
        // the name with its palette. A name containing a space would give more parts and fail
        // here.
        const auto parts = juce::StringArray::fromTokens(line, " ", "");
        ASSERT_EQ(parts.size(), 6) << line;
        ASSERT_EQ(parts[0], "cell");
        const juce::Rectangle<int> area(parts[1].getIntValue(), parts[2].getIntValue(),
                                        parts[3].getIntValue(), parts[4].getIntValue());
        covered = covered.getUnion(area);
        ++cells;
        lightCells += parts[5].startsWith("light:") ? 1 : 0;

        // A cell is empty when all its pixels are the sheet's background colour.
        const auto cell = image.getClippedImage(area);
        // The top left pixel of the cell is taken as the background, so a drawing must not cover
        // that corner completely. More than 20 pixels have to differ from it.
        const auto background = cell.getPixelAt(0, 0);
        int differing = 0;
        for (int y = 0; y < cell.getHeight(); ++y)
            for (int x = 0; x < cell.getWidth(); ++x)
                differing += cell.getPixelAt(x, y) != background ? 1 : 0;
        EXPECT_GT(differing, 20) << parts[5] << " is empty";
    }
    // Each light cell needs a dark partner, so the light ones are exactly half of all cells.
    EXPECT_EQ(lightCells * 2, cells);
    // Every control of the toolkit is on the sheet, in both palettes.
    for (const auto* control : {"AnimatedButton",
                                "DrawableTextButton",
                                "AttributedStringButton",
                                "ButtonStrip",
                                "ButtonStripWindow",
                                "HorizontalSeparator",
                                "HighlightedTextEditor",
                                "OpaqueGroupComponent",
                                "RoundImageComponent",
                                "AnimatedTableListBoxRow",
                                "LoadingBar",
                                "ProgressWheel",
                                "SlidingStack",
                                "AnimatedLabelButton",
                                "ShadowLabel",
                                "BackgroundPanel",
                                "Panel",
                                "HeaderPanel",
                                "LabelOnDarkBackground",
                                "LabelButton",
                                "HeaderButton",
                                "toggle",
                                "primary",
                                "secondary"})
        for (const auto* palette : {"light:", "dark:"})
            EXPECT_TRUE(listing.contains(juce::String(palette) + control))
                << palette << control << " is missing";
    EXPECT_GT(lightCells, 57 + 30); // every icon and the widgets
    // The union of all cells must lie inside the picture, so no cell is cut off at an edge.
    EXPECT_TRUE(image.getBounds().contains(covered));
    EXPECT_GE(image.getHeight(), covered.getHeight());
}
