/*
 * Covers small controls: separators, text fields, a group box, round cover art, table rows with
 * animated states, and the handler for remote control buttons. Drawing is checked through pixels
 * of a snapshot, input through simulated mouse and keys. The table tests begin with single rows
 * and then use a real table, whose model counts cell paints and logs clicks. The remote control
 * test swaps in its own source, so presses can be sent without a device.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/controls/AnimatedTableListBox.h>
#include <oc_juceui/controls/AppleRemoteHandler.h>
#include <oc_juceui/controls/HighlightedTextEditor.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/LabelOnDarkBackground.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>

using namespace orvane_test;

TEST(SmallControls, HorizontalSeparatorIsOneLineAcrossTheMiddle)
{
    oc::HorizontalSeparator separator;
    separator.setColour(juce::Colours::red);
    separator.setSize(50, 9);
    const auto image = snapshot(separator);
    // Exactly 50 matching pixels with no tolerance means one full row across the width; row 4 is
    // the middle of 9.
    EXPECT_EQ(countPixels(image, juce::Colours::red, 0), 50);
    EXPECT_EQ(image.getPixelAt(10, 4), juce::Colours::red);
}

TEST(SmallControls, SearchFieldLightsUpWhileFocusedAndTakesTypedText)
{
    auto& t = lightTheme();
    oc::HighlightedTextEditor field;
    OnScreen screen(field, 160, 28);
    const auto before = snapshot(field);
    EXPECT_EQ(before.getPixelAt(80, 14), t.getBackgroundColor());

    screen.click(field);
    ASSERT_TRUE(field.hasKeyboardFocus(true));
    screen.type("jazz");
    EXPECT_EQ(field.getText(), "jazz");
    const auto focused = snapshot(field);
    // Sampled near the right end, clear of the short text, so the pixel shows the field's
    // background and not a letter.
    EXPECT_EQ(focused.getPixelAt(150, 14), t.getNavigationEntryOverBackgroundFillColour());
    // A one-pixel outline of a 160 by 28 field has 2 * (160 + 28) - 4 = 372 pixels, so 100 leaves
    // room for rounded or blended corners.
    EXPECT_GT(countPixels(focused, t.getHighlightBackgroundColour(), 3), 100); // the accent outline
}

TEST(SmallControls, LabelOnDarkBackgroundKeepsItsCaptionWhileTheTypedTextIsStoredAside)
{
    oc::LabelOnDarkBackground label({}, "Search");
    label.setEditable(true);
    label.hideTextIfEditing(true);
    OnScreen screen(label, 160, 24);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // The caption must not appear in the editor, or the typed text would be mixed with it.
    EXPECT_TRUE(editor->getText().isEmpty());
    screen.click(*editor);
    ASSERT_TRUE(editor->hasKeyboardFocus(false));
    screen.type("rock");
    // Return ends the editing and commits the typed text.
    screen.key(juce::KeyPress(juce::KeyPress::returnKey));
    // The editor and the label report their changes through the message loop.
    EXPECT_TRUE(pumpUntil([&] { return label.getEditedText() == "rock"; }, 2000));
    // Keeps pumping after the text has arrived, so that a late update overwriting the caption
    // would be noticed.
    pumpFor(50);
    EXPECT_EQ(label.getText(), "Search");
    EXPECT_EQ(label.getEditedText(), "rock");
}

TEST(SmallControls, GroupBoxLeavesAGapForItsCaptionAndSurvivesTinySizes)
{
    oc::OpaqueGroupComponent group("group", "Storage");
    group.setBackgroundColour(juce::Colours::white);
    group.setSize(200, 80);
    const juce::Font font(15.0f);
    const auto lineY = (int) (font.getAscent() - 3.0f);
    // Two snapshots of the same box, with and without caption, are compared at one pixel of the
    // top edge.
    auto withText = snapshot(group);
    group.setText({});
    auto empty = snapshot(group);
    // Along the top edge, inside the gap, only the text's pixels: the outline is absent there.
    const auto gapX = 3 + 5 + 4 + 2;
    // Without a caption the outline runs through this pixel. That gives the next check its
    // meaning: with a caption the same pixel must look different.
    EXPECT_GT(countVisiblePixels(empty.getClippedImage({gapX, lineY, 1, 1})), 0);
    EXPECT_NE(withText.getPixelAt(gapX, lineY), empty.getPixelAt(gapX, lineY));

    // From empty up to a few pixels wide, where there is hardly any room for corners and caption.
    for (const auto width : {0, 3, 5, 8})
    {
        group.setSize(width, 20);
        snapshot(group); // degenerate boxes draw without failing
    }
    group.setText("A caption far too long for such a narrow box");
    group.setSize(60, 40);
    snapshot(group);
}

TEST(SmallControls, RoundImageIsClippedToItsCorners)
{
    oc::RoundImageComponent art;
    juce::Image cover(juce::Image::RGB, 64, 64, true);
    cover.clear(cover.getBounds(), juce::Colours::orange);
    art.setImage(cover, 10.0f);
    art.setSize(72, 72);
    const auto image = snapshot(art);
    EXPECT_EQ(image.getPixelAt(36, 36), juce::Colours::orange);
    // A centred 64-pixel cover in a 72-pixel component begins at (72 - 64) / 2 = 4, so with square
    // corners this pixel would be orange.
    EXPECT_NE(image.getPixelAt(4, 4), juce::Colours::orange); // the corner is rounded off
}

TEST(SmallControls, RoundImageRepaintsOnlyForANewImageOrRadius)
{
    // Counts paints and still draws as usual, which makes repaints visible to the test.
    struct CountingArt : oc::RoundImageComponent
    {
        void paint(juce::Graphics& g) override
        {
            ++paints;
            oc::RoundImageComponent::paint(g);
        }
        int paints = 0;
    };
    CountingArt art;
    juce::Image cover(juce::Image::RGB, 64, 64, true);
    cover.clear(cover.getBounds(), juce::Colours::orange);
    art.setImage(cover, 10.0f);
    OnScreen screen(art, 72, 72);
    ASSERT_TRUE(pumpUntil([&] { return art.paints > 0; }));
    // Lets the first paints die down, so that the count taken next is a stable baseline.
    pumpFor(100);

    const auto settled = art.paints;
    art.setImage(cover, 10.0f); // the same pixels and radius
    pumpFor(150);
    EXPECT_EQ(art.paints, settled);
    // The image stays and only the radius changes; further down the radius stays and only the
    // image changes. Each alone must cause a repaint.
    art.setImage(cover, 4.0f);
    EXPECT_TRUE(pumpUntil([&] { return art.paints > settled; }));
    const auto afterRadius = art.paints;
    juce::Image other(juce::Image::RGB, 64, 64, true);
    other.clear(other.getBounds(), juce::Colours::navy);
    art.setImage(other, 4.0f);
    EXPECT_TRUE(pumpUntil([&] { return art.paints > afterRadius; }));
}

namespace
{
// Returns a new component through a raw pointer. The tests hand it to setImages and do not delete
// it themselves.
juce::Component* coloured(juce::Colour c)
{
    struct Fill : juce::Component
    {
        explicit Fill(juce::Colour col) : colour(col) {}
        void paint(juce::Graphics& g) override { g.fillAll(colour); }
        juce::Colour colour;
    };
    return new Fill(c);
}
} // namespace

TEST(SmallControls, TableRowFadesIntoHoverAndSwitchesAtOnceWhenPressed)
{
    oc::AnimatedTableListBoxRow empty;
    {
        // The inner block takes the helper down before the next row gets its own.
        OnScreen screen(empty, 100, 20);
        screen.moveTo(empty);
        EXPECT_EQ(empty.getCurrentImage(), nullptr);
    }

    oc::AnimatedTableListBoxRow row;
    row.setImages(coloured(juce::Colours::white), coloured(juce::Colours::green),
                  coloured(juce::Colours::black));
    OnScreen screen(row, 100, 20);
    // Waits for any first fade, so that the alpha below 1 seen next belongs to the hover.
    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));

    screen.moveTo(row);
    EXPECT_EQ(row.getCurrentImage(), row.getOverImage());
    EXPECT_LT(row.getOverImage()->getAlpha(), 1.0f); // fading in
    ASSERT_TRUE(pumpUntil([] { return !isAnythingAnimating(); }));

    screen.press(row);
    EXPECT_EQ(row.getCurrentImage(), row.getDownImage());
    EXPECT_EQ(row.getDownImage()->getAlpha(), 1.0f);
    // The press cuts the hover image off at once instead of fading it out.
    EXPECT_FALSE(row.getOverImage()->isVisible());
    screen.release(row);
    EXPECT_EQ(row.getCurrentImage(), row.getOverImage());
    screen.moveAway();
    EXPECT_EQ(row.getCurrentImage(), row.getNormalImage());
    pumpUntil([] { return !isAnythingAnimating(); });
}

TEST(SmallControls, AnimatedTableMakesAnimatedRows)
{
    oc::AnimatedTableListBox table;
    // A null third argument asks for a new row component; passing an existing one back must update
    // and reuse it.
    auto* row = table.refreshComponentForRow(3, true, nullptr);
    auto* animated = dynamic_cast<oc::AnimatedTableListBoxRow*>(row);
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(table.refreshComponentForRow(4, false, row), row);
    EXPECT_EQ(animated->getRow(), 4);
    EXPECT_FALSE(animated->isRowSelected());
    // Under JUCE's contract the caller owns a row component it got this way, and no table has
    // taken it over here.
    delete row;
}

namespace
{
/** Five rows of two columns; counts what JUCE's table asks of it. */
struct CountingModel : juce::TableListBoxModel
{
    int getNumRows() override { return 5; }
    void paintRowBackground(juce::Graphics& g, int, int, int, bool selected) override
    {
        g.fillAll(selected ? juce::Colours::blue : juce::Colours::white);
    }
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        ++cellPaints;
        g.setColour(juce::Colours::black);
        g.drawText("r" + juce::String(row) + "c" + juce::String(column), 0, 0, width, height,
                   juce::Justification::centredLeft);
    }
    void cellClicked(int row, int column, const juce::MouseEvent&) override
    {
        clicked.add(juce::String(row) + ":" + juce::String(column));
    }
    // JUCE hands over the component now in use for a cell, and it must be either returned or
    // deleted. Only row 2, column 2 gets its own component; the other cells are painted through
    // paintCell.
    juce::Component* refreshComponentForCell(int row, int column, bool, juce::Component* existing) override
    {
        if (row != 2 || column != 2)
        {
            delete existing;
            return nullptr;
        }
        if (existing == nullptr)
        {
            existing = new juce::Component();
            // Lets clicks pass through the cell to the row beneath, so the table can still select
            // it.
            existing->setInterceptsMouseClicks(false, false);
            cellOfRowTwo = existing;
        }
        return existing;
    }
    int cellPaints = 0;
    juce::StringArray clicked;
    juce::Component* cellOfRowTwo = nullptr;
};
} // namespace

TEST(SmallControls, AnimatedTablePaintsItsCellsAndAClickSelectsTheRowUnderTheStateComponents)
{
    CountingModel model;
    oc::AnimatedTableListBox table({}, &model);
    // The second argument is the column id, which is what the model receives as its column. Column
    // 1 covers x from 0 to 100 and column 2 from 100 to 200.
    table.getHeader().addColumn("A", 1, 100);
    table.getHeader().addColumn("B", 2, 100);
    table.setRowHeight(20);
    OnScreen screen(table, 220, 160);
    table.updateContent();

    const auto image = snapshot(table);
    EXPECT_GE(model.cellPaints, 9); // two cells on each of the five rows, less the one with its own component
    EXPECT_GT(countPixels(image, juce::Colours::black, 60), 20);

    auto* row = dynamic_cast<oc::AnimatedTableListBoxRow*>(table.getComponentForRowNumber(2));
    ASSERT_NE(row, nullptr);
    // Transparent state images leave the cells visible while the row still goes through its hover
    // and pressed states.
    row->setImages(coloured(juce::Colours::transparentBlack), coloured(juce::Colours::transparentBlack),
                   coloured(juce::Colours::transparentBlack));
    ASSERT_NE(row->getTableRow(), nullptr);
    // x = 150 lies in column 2, over the cell with its own component, which explains the "2:2"
    // expected below.
    screen.moveTo(*row, {150, 10});
    EXPECT_EQ(row->getCurrentImage(), row->getOverImage());
    screen.press(*row);
    EXPECT_EQ(row->getCurrentImage(), row->getDownImage());
    screen.release(*row);
    EXPECT_EQ(table.getSelectedRow(), 2);
    EXPECT_EQ(model.clicked.joinIntoString(","), "2:2");
    EXPECT_EQ(row->getCurrentImage(), row->getOverImage());

    // Widening a column moves the cells of rows that already exist.
    ASSERT_NE(model.cellOfRowTwo, nullptr);
    EXPECT_EQ(model.cellOfRowTwo->getX(), 100);
    table.getHeader().setColumnWidth(1, 60);
    // Column 2 starts where column 1 ends, so its cell moves from 100 to 60. The table may pass
    // the change on through the message loop, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return model.cellOfRowTwo->getX() == 60; }, 2000));
    pumpUntil([] { return !isAnythingAnimating(); });
}

namespace
{
// Stands in for a device: start keeps the receiver and press feeds it a down followed by an up.
// Calling press before start or after stop would dereference null.
struct InjectingSource : oc::AppleRemoteHandler::Source
{
    bool start(oc::RemoteControlDevice& r, bool) override
    {
        receiver = &r;
        return true;
    }
    void stop() override { receiver = nullptr; }
    bool isActive() const override { return receiver != nullptr; }
    void press(oc::RemoteControlDevice::ButtonType b)
    {
        receiver->buttonPressed(b, true);
        receiver->buttonPressed(b, false);
    }
    oc::RemoteControlDevice* receiver = nullptr;
};

struct Presses : oc::AppleRemoteHandler::Listener
{
    void buttonPressed(oc::RemoteControlDevice::ButtonType b, bool isDown) override
    {
        // Stores the button's enum number with the direction, so the order of events can be
        // compared as text.
        seen.add(juce::String((int) b) + (isDown ? " down" : " up"));
    }
    juce::StringArray seen;
};
} // namespace

TEST(RemoteControl, PressesReachEveryListenerAndTheLinuxSourceNeverStarts)
{
    oc::AppleRemoteHandler onLinux;
    // The default source refuses to start, so the handler must stay inactive.
    EXPECT_FALSE(onLinux.start(false));
    EXPECT_FALSE(onLinux.isActive());

    auto source = std::make_unique<InjectingSource>();
    // The handler takes ownership of the source; this raw pointer stays usable for as long as the
    // handler lives.
    auto* injector = source.get();
    oc::AppleRemoteHandler handler(std::move(source));
    Presses first, second;
    handler.addListener(&first);
    handler.addListener(&second);
    // Adding null must not disturb delivery to the two real listeners.
    handler.addListener(nullptr);
    ASSERT_TRUE(handler.start(true));
    injector->press(oc::RemoteControlDevice::playButton);
    injector->press(oc::RemoteControlDevice::rightButton_Long);
    // The play button has the number 1 and the long right press 6, with down and up for each.
    EXPECT_EQ(first.seen.joinIntoString(", "), "1 down, 1 up, 6 down, 6 up");
    EXPECT_EQ(second.seen, first.seen);
    handler.removeListener(&second);
    injector->press(oc::RemoteControlDevice::menuButton);
    // Still the four entries from the first two presses; the menu press came after the listener
    // was removed.
    EXPECT_EQ(second.seen.size(), 4);
    handler.stop();
    EXPECT_FALSE(handler.isActive());
}
