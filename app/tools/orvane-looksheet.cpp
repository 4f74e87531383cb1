// Renders every icon and the themed widgets in the light and dark palettes into one PNG, so the look can
// be reviewed by eye. Usage: orvane-looksheet OUT.png
// Prints one line per cell ("cell <x> <y> <w> <h> <name>") so a test can check that no cell is empty.
#include <oc_juceui/controls/AnimatedLabelButton.h>
#include <oc_juceui/controls/AnimatedTableListBox.h>
#include <oc_juceui/controls/AttributedStringButton.h>
#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/controls/ButtonStripWindow.h>
#include <oc_juceui/controls/DrawableTextButton.h>
#include <oc_juceui/controls/HeaderButton.h>
#include <oc_juceui/controls/HeaderPanel.h>
#include <oc_juceui/controls/HighlightedTextEditor.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/LabelOnDarkBackground.h>
#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/controls/OVToggleButton.h>
#include <oc_juceui/controls/OpaqueGroupComponent.h>
#include <oc_juceui/controls/ShadowLabel.h>
#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <iostream>

namespace
{
// Fills two sheets, one per palette, with the same sequence of widgets on a grid of fixed cells,
// and stacks their snapshots into a single image. For each sheet main runs a photograph step:
// fillSheet adds the still samples, fillControls adds the toolkit's controls and runs the message
// loop, and the snapshot follows at once. Sheet::add is the shared path: it hands out the next
// cell, takes the widget as a child and records the area that main prints later. The themes must
// outlive the sheets, and the JUCE initialiser must outlive both.
constexpr int cellWidth = 150;
constexpr int cellHeight = 96;
// Eight cells of 150 pixels make a sheet 1200 pixels wide. The height is not fixed, it follows
// from the number of cells used.
constexpr int columns = 8;
// Taken from the bottom of each cell, so a widget has 96 - 16 = 80 pixels of height to stand in.
constexpr int captionHeight = 16;

/** A navigation or list row painted by the theme in one state. */
class RowSample : public juce::Component
{
public:
    // Chooses which of the theme's two row painters paint() calls.
    enum Kind
    {
        navigation,
        list
    };
    RowSample(Kind k, bool o, bool d, bool on, bool playing)
        : kind(k), over(o), down(d), isOn(on), isPlaying(playing)
    {
    }

    // The states are fixed at construction, so a row looks hovered or pressed without a mouse. The
    // background is drawn first because the text goes over it.
    void paint(juce::Graphics& g) override
    {
        auto& theme = oc::themeOf(*this);
        auto area = getLocalBounds();
        if (kind == navigation)
            theme.drawNavigationEntryBackground(g, area, over, down, isOn);
        else
            theme.drawListEntryBackground(
                g, area, over, isOn, isPlaying, theme.getListEntryBackgroundPlayingFillColour(),
                theme.getListEntryBackgroundPlayingStrokeColour(), theme.getListEntryBackgroundOnFillColour(),
                theme.getListEntryBackgroundOnStrokeColour());
        // The palette's own text colours, as the rows of the panels use them: a contrasting colour picked
        // here would hide a palette whose text cannot be read on its rows.
        g.setColour(isOn ? theme.getHighlightTextColour() : theme.getPrimaryTextColor());
        g.setFont(theme.getRegularTextFont());
        g.drawText("Station row", area.reduced(8, 0), juce::Justification::centredLeft);
    }

private:
    Kind kind;
    // over and isOn reach both painters. down is passed on only for navigation rows and isPlaying
    // only for list rows, so the other kind ignores them.
    bool over, down, isOn, isPlaying;
};

/** A dialog-coloured plate under one widget: link and header buttons live on dialogs and header strips,
    whose colour is the dialog's in both palettes. */
class Plate : public juce::Component
{
public:
    // Takes ownership of the widget. The sheet deletes only its direct children, so a widget on a
    // plate is freed by the plate's unique_ptr.
    explicit Plate(juce::Component* c) : content(c) { addAndMakeVisible(content.get()); }
    void paint(juce::Graphics& g) override { g.fillAll(oc::themeOf(*this).getDialogBackgroundColour()); }
    // Leaves a 4 pixel rim of plate colour on each side: a 128 by 38 plate gives its widget 120 by
    // 30.
    void resized() override { content->setBounds(getLocalBounds().reduced(4)); }
    juce::Component& getContent() { return *content; }

private:
    std::unique_ptr<juce::Component> content;
};

/** A title-bar coloured plate: the button strip's items stand on a window's title bar. */
class TitlebarPlate : public Plate
{
public:
    using Plate::Plate;
    // Replaces only the fill. Ownership and the 4 pixel rim stay those of Plate.
    void paint(juce::Graphics& g) override { g.fillAll(oc::themeOf(*this).getTitlebarBackgroundColour()); }
};

/** A panel filled with the palette's background, holding the sample widgets. */
class Sheet : public juce::Component
{
public:
    // Keeps a reference to the theme, which must therefore outlive the sheet. Children without a
    // look and feel of their own find this one by walking up their parents.
    explicit Sheet(oc::OVLookAndFeelBase& lf) : theme(lf)
    {
        setLookAndFeel(&lf);
        setVisible(true); // shown as a window would show it: hidden controls (the loading bar) rest
    }
    ~Sheet() override
    {
        // The widgets and captions are added as raw pointers that nothing else frees, so this is
        // where they die. It runs while the look and feel is still set, so a child's destructor
        // can still reach it.
        deleteAllChildren();
        setLookAndFeel(nullptr);
    }

    void paint(juce::Graphics& g) override { g.fillAll(theme.getBackgroundColor()); }

    /** Adds a button in that state (set once it is on the sheet: adding a button resets its state). */
    void addButton(juce::Button* b, juce::Button::ButtonState state, const juce::String& caption,
                   int width = 120, int height = 30)
    {
        // With the default size this gives a plain button the same 120 by 30 that a button on a
        // plate has after the rim is taken off.
        add(b, caption, width, height);
        b->setState(state);
    }

    /** Adds a button on a dialog plate, in that state. */
    void addButtonOnPlate(juce::Button* b, juce::Button::ButtonState state, const juce::String& caption)
    {
        // The plate is what gets the cell and the caption, but the state is set on the button
        // itself, which stays valid because the plate keeps it alive.
        add(new Plate(b), caption, 128, 38);
        b->setState(state);
    }

    /** Adds a widget in the next cell with its caption; returns the cell's area. */
    juce::Rectangle<int> add(juce::Component* c, const juce::String& caption, int width = 120,
                             int height = 30)
    {
        // Each call uses up exactly one cell, whatever the size of the widget, so the order of the
        // calls decides the layout. Index 10 lands in column 2 of row 1, at x 300 and y 96.
        const auto index = next++;
        const auto cell = juce::Rectangle<int>((index % columns) * cellWidth, (index / columns) * cellHeight,
                                               cellWidth, cellHeight);
        addAndMakeVisible(c);
        // Centres the widget in the part above the caption: 120 by 30 in the first cell gives x 15
        // and y 25. Nothing limits the size here, so a widget larger than 150 by 80 would reach
        // into its neighbours.
        c->setBounds(cell.withTrimmedBottom(captionHeight).withSizeKeepingCentre(width, height));
        auto* label = new juce::Label({}, caption);
        label->setFont(theme.getRegularTinyTextFont());
        label->setColour(juce::Label::textColourId, theme.getSecondaryTextColor());
        label->setJustificationType(juce::Justification::centred);
        // Moves the top edge down and keeps the bottom, which leaves a strip 16 pixels high for
        // the caption.
        label->setBounds(cell.withTop(cell.getBottom() - captionHeight));
        addAndMakeVisible(label);
        // Only the area above the caption is recorded. With the caption included, its text would
        // make a cell count as filled even when the widget drew nothing.
        cells.add({cell.withTrimmedBottom(captionHeight), caption});
        return cell;
    }

    // Rounds up, so a row that is only partly filled counts in full: 16 cells give 2 rows, 17 give
    // 3.
    int rowsUsed() const { return (next + columns - 1) / columns; }

    struct Cell
    {
        juce::Rectangle<int> area;
        juce::String name;
    };
    // In the order the widgets were added, in the sheet's own coordinates. Main reads it to print
    // the cell lines and adds the offset of the dark half there.
    juce::Array<Cell> cells;

private:
    oc::OVLookAndFeelBase& theme;
    // Index of the next free cell, which is also the number of cells used so far. It only grows.
    int next = 0;
};

/** An icon at twice its size, centred in its cell. */
class IconSample : public juce::Component
{
public:
    // Takes the drawable over. The width and height are the icon's nominal size from the
    // catalogue, not the size of this component.
    IconSample(std::unique_ptr<juce::Drawable> d, float w, float h)
        : drawable(std::move(d)), width(w), height(h)
    {
    }

    void paint(juce::Graphics& g) override
    {
        // A missing drawable paints nothing, which leaves its recorded cell blank.
        if (drawable == nullptr)
            return;
        // Three cases, tested in this order. A 24 by 24 icon is doubled to 48 by 48. One that
        // would not fit when doubled is shrunk to fit: 100 by 50 in a 142 by 74 sample gets
        // min(1.42, 1.48) = 1.42. One below 10 in both directions gets a longer side of 32: 8 by 6
        // is scaled by 4 to 32 by 24.
        auto scale = 2.0f;
        if (width * scale > (float) getWidth() || height * scale > (float) getHeight())
            scale = juce::jmin((float) getWidth() / width, (float) getHeight() / height);
        else if (width < 10.0f && height < 10.0f)
            scale = 32.0f / juce::jmax(width, height); // the path icons are drawn in units
        const auto area = juce::Rectangle<float>(width * scale, height * scale)
                              .withCentre(getLocalBounds().toFloat().getCentre());
        drawable->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    }

private:
    std::unique_ptr<juce::Drawable> drawable;
    float width, height;
};

// Adds the icons, buttons and plain JUCE widgets, and the rows. Nothing here depends on the
// palette except colours, fonts, sizes and header case, so both sheets get the same cells in the
// same order.
void fillSheet(Sheet& sheet, oc::OVLookAndFeelBase& theme)
{
    const auto* icons = oc::OVLookAndFeel::getIcons();
    for (const auto& entry : oc::OVIcons::getCatalogue())
        sheet.add(new IconSample(entry.create(*icons, theme.getPrimaryIconNormalFillColour(),
                                              theme.getHighlightBackgroundColour()),
                                 entry.width, entry.height),
                  entry.name, cellWidth - 8, cellHeight - captionHeight - 6);

    // Shared by the three button loops below, so each kind of button appears as normal, over and
    // down, in that order.
    const std::pair<juce::Button::ButtonState, const char*> states[] = {
        {juce::Button::buttonNormal, "normal"},
        {juce::Button::buttonOver, "over"},
        {juce::Button::buttonDown, "down"}};
    for (const auto& [state, name] : states)
        sheet.addButton(new juce::TextButton("Cancel"), state, juce::String("TextButton ") + name);
    auto* on = new juce::TextButton("Record");
    on->setToggleState(true, juce::dontSendNotification);
    sheet.add(on, "TextButton on");

    for (const auto& [state, name] : states)
    {
        auto* primary = new oc::OVTextButton();
        primary->getLabel().setText("Export", juce::dontSendNotification);
        theme.preparePrimaryTextButton(*primary, theme.getRegularTextFont());
        // The text and the style are set before the button is fitted, and the fitted size is then
        // given to the sheet, which would otherwise stretch the button to its default 120 by 30.
        primary->sizeToFitContent();
        sheet.addButton(primary, state, juce::String("primary ") + name, primary->getWidth(),
                        primary->getHeight());
    }
    for (const auto& [state, name] : states)
    {
        auto* secondary = new oc::OVTextButton();
        secondary->getLabel().setText("Cancel", juce::dontSendNotification);
        theme.prepareSecondaryTextButton(*secondary, theme.getRegularTextFont());
        secondary->sizeToFitContent();
        sheet.addButton(secondary, state, juce::String("secondary ") + name, secondary->getWidth(),
                        secondary->getHeight());
    }
    for (const auto toggled : {false, true})
    {
        auto* toggle = new oc::OVToggleButton();
        toggle->getLabel().setText("128 kbit/s", juce::dontSendNotification);
        theme.prepareSecondaryToggleButton(*toggle, theme.getRegularTextFont());
        toggle->setToggleState(toggled, juce::dontSendNotification);
        // JUCE ignores a toggle state that is the same as the current one, so the "off" pass may
        // not reach this handler by itself. The direct call runs it in both passes, before the
        // size is fitted.
        toggle->buttonStateChanged();
        toggle->sizeToFitContent();
        sheet.add(toggle, toggled ? "toggle on" : "toggle off", toggle->getWidth(), toggle->getHeight());
    }
    sheet.addButtonOnPlate(new oc::LabelButton("Open folder", {}), juce::Button::buttonNormal, "LabelButton");
    sheet.addButtonOnPlate(new oc::LabelButton("Open folder", {}), juce::Button::buttonOver,
                           "LabelButton over");
    sheet.addButtonOnPlate(new oc::HeaderButton("Favourites", {}), juce::Button::buttonNormal,
                           "HeaderButton");
    sheet.addButtonOnPlate(new oc::HeaderButton("Favourites", {}), juce::Button::buttonOver,
                           "HeaderButton over");
    for (const auto ticked : {false, true})
    {
        auto* tick = new juce::ToggleButton("Split tracks");
        tick->setToggleState(ticked, juce::dontSendNotification);
        tick->setColour(juce::ToggleButton::textColourId, theme.getPrimaryTextColor());
        sheet.add(tick, ticked ? "tick box on" : "tick box off", 130, 26);
    }

    auto* horizontal = new juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // A JUCE slider runs from 0 to 10 unless told otherwise, so 6 puts the thumb at 60 percent,
    // and the 4 of the vertical one at 40 percent from the bottom.
    horizontal->setValue(6.0);
    sheet.add(horizontal, "slider", 130, 24);
    auto* vertical = new juce::Slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical->setValue(4.0);
    sheet.add(vertical, "vertical slider", 24, 72);

    auto* combo = new juce::ComboBox();
    // Item ids start at 1, because JUCE keeps 0 for "nothing selected".
    combo->addItem("Genre: Jazz", 1);
    combo->setSelectedId(1, juce::dontSendNotification);
    sheet.add(combo, "combo box", 130, 28);

    auto* editor = new juce::TextEditor();
    theme.prepareEditor(*editor, theme.getRegularTextFont());
    sheet.add(editor, "text editor", 130, 30);
    editor->setText("Night Radio"); // text takes the colour its editor finds when it is inserted

    auto* bar = new juce::ScrollBar(true);
    // The limits come before the current range, because a scroll bar clips its range to the limits
    // it has at that time. The second argument of setCurrentRange is a size, not an end: the thumb
    // covers 20 to 55 here, and 40 to 70 in the horizontal bar.
    bar->setRangeLimits(0.0, 100.0);
    bar->setCurrentRange(20.0, 35.0);
    sheet.add(bar, "scroll bar", 12, 72);
    auto* hbar = new juce::ScrollBar(false);
    hbar->setRangeLimits(0.0, 100.0);
    hbar->setCurrentRange(40.0, 30.0);
    sheet.add(hbar, "scroll bar horizontal", 130, 12);

    auto* header = new juce::TableHeaderComponent();
    // Two columns of 70 fill the 140 pixels of the sample exactly. Sorting by column 1, forwards,
    // makes the header show its sort mark there.
    header->addColumn(theme.getCapitalizeTableHeaders() ? "TITLE" : "Title", 1, 70);
    header->addColumn(theme.getCapitalizeTableHeaders() ? "ARTIST" : "Artist", 2, 70);
    header->setSortColumnId(1, true);
    sheet.add(header, "table header", 140, theme.getTableHeaderHeight());

    // One line of the table below. A pressed row also has over set, as a row under a pressed mouse
    // button would.
    struct RowState
    {
        const char* name;
        bool over, down, on;
    };
    const RowState navigationStates[] = {
        {"nav normal", false, false, false}, {"nav over", true, false, false},
        {"nav down", true, true, false},     {"nav on", false, false, true},
        {"nav on over", true, false, true},  {"nav on down", true, true, true}};
    for (const auto& s : navigationStates)
        sheet.add(new RowSample(RowSample::navigation, s.over, s.down, s.on, false), s.name, 140, 34);

    // List rows have no pressed state, so only over, selected and playing are shown. The arguments
    // after the kind are over, down, on and playing.
    sheet.add(new RowSample(RowSample::list, true, false, false, false), "list over", 140, 30);
    sheet.add(new RowSample(RowSample::list, false, false, true, false), "list selected", 140, 30);
    sheet.add(new RowSample(RowSample::list, false, false, false, true), "list playing", 140, 30);
}

/** A page of a stack: a coloured panel with a title. */
class StackPage : public juce::Component
{
public:
    // The text colour is derived from the fill in paint(), so a page stays readable with any
    // opaque colour given here.
    StackPage(juce::String t, juce::Colour c) : title(std::move(t)), colour(c) {}
    void paint(juce::Graphics& g) override
    {
        g.fillAll(colour);
        g.setColour(colour.contrasting(1.0f));
        g.setFont(oc::themeOf(*this).getRegularTextFont());
        g.drawText(title, getLocalBounds(), juce::Justification::centred);
    }

private:
    juce::String title;
    juce::Colour colour;
};

// JUCE timers and posted messages are delivered only while the message loop runs, so no
// timer-driven animation moves without this call. It blocks for about the given time, must be
// called on the message thread, and exists only in JUCE builds that permit modal loops.
void runMessageLoopFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** A window with its own title-bar strips, shown inside the sheet instead of on the desktop. */
class StripWindowSample : public oc::ButtonStripWindow
{
public:
    explicit StripWindowSample(oc::OVLookAndFeelBase& theme)
        : oc::ButtonStripWindow("Recordings", theme.getBackgroundColor(), 0, false)
    {
        // Set on the window itself, so it has its palette before it is added to a sheet. The
        // destructor has to take it off again.
        setLookAndFeel(&theme);
        // Tall enough for both strips, as a window that has a right strip makes its title bar.
        setTitleBarHeight(60);
        close.setOutlineColour(juce::Colour(106, 106, 106));
        close.setFillColour(juce::Colour(236, 95, 87));
        minimise.setOutlineColour(juce::Colour(106, 106, 106));
        minimise.setFillColour(juce::Colour(253, 188, 64));
        addCloseButton(&close, &close);
        addMinimizeButton(&minimise, &minimise);
        addButton(&entry, &entry);
    }
    ~StripWindowSample() override
    {
        // The buttons are members of this class and are destroyed before the base class that holds
        // the strips. Emptying the strips first keeps them from pointing at buttons that no longer
        // exist.
        getLeftStrip().clearAllItems();
        getRightStrip().clearAllItems();
        setLookAndFeel(nullptr);
    }

private:
    oc::ButtonStripTitlebarButton close{"Close Button", 0, 0}, minimise{"Minimize Button", 0, 1};
    oc::ButtonStripLabelButton entry{"Radios", {}};
};

/** The labels and panels the application's windows do not create, each in the palette's colours. */
void fillLabelsAndPanels(Sheet& sheet, oc::OVLookAndFeelBase& theme)
{
    auto* animatedLabel = new oc::AnimatedLabelButton("link", {});
    animatedLabel->setButtonText("Show all");
    animatedLabel->setColours(theme.getPrimaryTextColor(), theme.getHighlightBackgroundColour(),
                              theme.getPrimaryTextColor());
    sheet.add(animatedLabel, "AnimatedLabelButton", 120, 24);

    auto* shadow = new oc::ShadowLabel();
    shadow->setText("Now playing", juce::dontSendNotification);
    shadow->setFont(theme.getRegularBigTextFont());
    shadow->setColour(juce::Label::textColourId, theme.getPrimaryTextColor());
    sheet.add(shadow, "ShadowLabel", 130, 26);

    auto* background = new oc::BackgroundPanel();
    background->setBackgroundColour(theme.getBackgroundColour2());
    background->setStrokeColour(theme.getSeparatorColour());
    sheet.add(background, "BackgroundPanel", 120, 50);

    // The two panels differ only in the constructor argument; the captions say which header shape
    // each value gives.
    sheet.add(new oc::Panel(0), "Panel (round header)", 130, 30);
    sheet.add(new oc::Panel(1), "Panel (rect header)", 130, 30);

    auto* header = new oc::HeaderPanel(1);
    header->getTitleLabel().setText("Stations", juce::dontSendNotification);
    header->getLeftButton().setButtonText("Back");
    header->getLeftButton().setVisible(true);
    sheet.add(header, "HeaderPanel", 144, 34);

    auto* dark = new oc::LabelOnDarkBackground("search", "Search");
    sheet.add(dark, "LabelOnDarkBackground", 120, 24);

    auto* window = new StripWindowSample(theme);
    sheet.add(window, "ButtonStripWindow", 144, 72);
}

/** The toolkit's controls; animated ones are caught mid-animation. */
void fillControls(Sheet& sheet, oc::OVLookAndFeelBase& theme)
{
    const auto* icons = oc::OVLookAndFeel::getIcons();
    // The same pair of tinted icons serves the animated button and, further down, the icon button
    // in the strip.
    auto normalIcon = icons->createSettingsIcon(theme.getTitlebarButtonNormalFillColour());
    auto overIcon = icons->createSettingsIcon(theme.getTitlebarButtonMouseOverFillColour());

    auto* animated = new oc::AnimatedButton();
    animated->setImages(normalIcon.get(), overIcon.get());
    sheet.add(animated, "AnimatedButton", 40, 40);

    auto* withIcon = new oc::DrawableTextButton(oc::DrawableTextButton::imageLeftOfText);
    withIcon->getLabel().setText("Add station", juce::dontSendNotification);
    theme.prepareSecondaryTextButton(*withIcon, theme.getRegularTextFont());
    auto plus = icons->createPlusIcon(theme.getSecondaryButtonTextColour());
    withIcon->getIcon().setImages(plus.get());
    // The 10 is only a starting width. The height of 28 is set first, then the width is fitted to
    // the icon and text, and the resulting size is read back for the cell.
    withIcon->setSize(10, 28);
    withIcon->sizeToFitContent();
    sheet.add(withIcon, "DrawableTextButton", withIcon->getWidth(), withIcon->getHeight());

    auto* choice = new oc::AttributedStringButton();
    // The width is fixed before the texts go in, and the height is read back afterwards for the
    // cell, so the 10 is only a starting value.
    choice->setSize(140, 10);
    choice->setCaption("Replace");
    choice->setDescription1("Overwrite the file");
    choice->setDescription3("4.1 MB");
    sheet.add(choice, "AttributedStringButton", 140, choice->getHeight());

    // Owns both the strip and its items. The strip is declared last, so it is built after the
    // items and destroyed before them.
    struct StripSample : juce::Component
    {
        StripSample()
        {
            close.setOutlineColour(juce::Colour(106, 106, 106));
            close.setFillColour(juce::Colour(236, 95, 87));
            close.setIsFillVisible(true);
            // The list holds pointers to the item interface, but addItem also wants the Component
            // of the same object, so a cross-cast finds it.
            for (auto* item : std::initializer_list<oc::ButtonStrip::IButtonStripItemComponent*>{
                     &close, &minimise, &line, &entry, &spacer, &icon})
                strip.addItem(item, dynamic_cast<juce::Component*>(item));
            addAndMakeVisible(strip);
        }
        ~StripSample() override { strip.clearAllItems(); }
        void resized() override { strip.setBounds(getLocalBounds()); }
        oc::ButtonStripTitlebarButton close{"Close Button", 0, 0}, minimise{"Minimize Button", 0, 1};
        oc::VerticalSeparator line{true}, spacer{false};
        oc::ButtonStripLabelButton entry{"Radios", {}};
        oc::ButtonStripAnimatedButton icon;
        oc::ButtonStrip strip{6};
    };
    auto* strip = new StripSample();
    strip->icon.setImages(normalIcon.get());
    sheet.add(new TitlebarPlate(strip), "ButtonStrip", 148, 28);
    // No real pointer is over the strip, so its hover handler is called directly with a made-up
    // event. The strip pointer is still good here, because the plate on the sheet keeps it alive.
    strip->strip.onMouseEnterGroup(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip->strip,
                                                    &strip->strip, juce::Time(), {}, juce::Time(), 0, false));

    auto* separator = new oc::HorizontalSeparator();
    separator->setColour(theme.getSeparatorColour());
    sheet.add(separator, "HorizontalSeparator", 130, 9);

    auto* search = new oc::HighlightedTextEditor();
    sheet.add(search, "HighlightedTextEditor", 130, 28);
    // Set after the editor is on the sheet, for the same reason as the text editor in fillSheet:
    // before that it has no parent to take the palette from.
    search->setText("Search stations");

    // Group boxes live on settings pages, which are dialog coloured.
    auto* group = new oc::OpaqueGroupComponent("group", "Storage");
    group->setBackgroundColour(theme.getDialogBackgroundColour());
    sheet.add(new Plate(group), "OpaqueGroupComponent", 138, 68);

    auto* art = new oc::RoundImageComponent();
    juce::Image cover(juce::Image::RGB, 64, 64, true);
    {
        juce::Graphics g(cover);
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(63, 180, 135), 0, 0, juce::Colour(30, 60, 120), 64, 64, false));
        g.fillAll();
    }
    art->setImage(cover, 6.0f);
    sheet.add(art, "RoundImageComponent", 72, 72);

    auto* row = new oc::AnimatedTableListBoxRow();
    auto* rowNormal = new RowSample(RowSample::navigation, false, false, false, false);
    auto* rowOver = new RowSample(RowSample::navigation, true, false, false, false);
    row->setImages(rowNormal, rowOver, nullptr);
    sheet.add(row, "AnimatedTableListBoxRow", 140, 30);

    auto* loading = new oc::LoadingBar();
    loading->setProgressColour(theme.getHighlightBackgroundColour());
    sheet.add(loading, "LoadingBar (2 of 3 done)", 130, 4);
    // Three requests start here and two finish near the end of this function, which gives the 2 of
    // 3 in the caption. They start only once the bar is on the visible sheet.
    loading->requestStarted();
    loading->requestStarted();
    loading->requestStarted();

    fillLabelsAndPanels(sheet, theme);

    auto* wheel = new oc::ProgressWheel();
    sheet.add(wheel, "ProgressWheel", 32, 32);

    auto* stack = new oc::SlidingStackComponent();
    sheet.add(stack, "SlidingStack mid-slide", 140, 60);
    // The first page goes in with the last argument false, so it is simply there. The second is
    // pushed with true and slides in over it.
    stack->push(new StackPage("Stations", theme.getBackgroundColour2()), true, true, false);

    // Let the loading bar show, then finish two of its three requests and start a slide.
    runMessageLoopFor(150);
    loading->requestFinished();
    loading->requestFinished();
    stack->push(new StackPage("Jazz", theme.getHighlightBackgroundColour()), true, true, true);
    // Long enough for the slide and the bar to move, short enough to stop before they settle.
    // Longer waits would show the end state instead.
    runMessageLoopFor(160);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane-looksheet OUT.png\n";
        return 2;
    }
    // Declared before the themes and sheets, so it is destroyed after them; JUCE components need
    // it alive.
    juce::ScopedJuceInitialiser_GUI gui;
    oc::OVLookAndFeelLight light;
    oc::OVLookAndFeel dark;
    // Used wherever a component finds no look and feel among its parents. Widgets are set up
    // before they join a sheet, so until then such a lookup gives the light palette, even for the
    // dark sheet.
    juce::LookAndFeel::setDefaultLookAndFeel(&light);

    juce::Image sheetImage;
    {
        // This block ends the life of both sheets before the themes they refer to go. Only the
        // joined image is needed afterwards.
        Sheet lightSheet(light), darkSheet(dark);
        // Each sheet is photographed right after its animations were started, so they are caught midway.
        const auto photograph = [](Sheet& sheet, oc::OVLookAndFeelBase& theme)
        {
            fillSheet(sheet, theme);
            fillControls(sheet, theme);
            // The height is known only after all cells are handed out. Resizing last does no harm,
            // since the cells were placed at fixed positions. The scale of 1 in the snapshot keeps
            // image pixels equal to cell coordinates.
            sheet.setSize(columns * cellWidth, sheet.rowsUsed() * cellHeight);
            return sheet.createComponentSnapshot(sheet.getLocalBounds(), false, 1.0f);
        };
        // The light sheet is filled and captured before the dark one is filled. Filling the dark
        // sheet runs the message loop for about 310 ms, which would carry the light sheet's
        // animations on too.
        const auto lightImage = photograph(lightSheet, light);
        const auto darkImage = photograph(darkSheet, dark);
        const auto width = lightImage.getWidth();
        const auto height = lightImage.getHeight();

        // Both sheets hold the same cells and so have the same size, which is why twice the light
        // height is enough.
        sheetImage = juce::Image(juce::Image::RGB, width, height * 2, true);
        juce::Graphics g(sheetImage);
        g.drawImageAt(lightImage, 0, 0);
        g.drawImageAt(darkImage, 0, height);

        // The dark cells are moved down by the height of the light image: with a height of 960, a
        // dark cell at y 96 is printed with y 1056. Spaces in names become underscores so that the
        // name stays one field, as in "light:TextButton_over".
        for (const auto& [sheet, offset, palette] :
             {std::tuple{&lightSheet, 0, "light"}, std::tuple{&darkSheet, height, "dark"}})
            for (const auto& cell : sheet->cells)
                std::cout << "cell " << cell.area.getX() << ' ' << cell.area.getY() + offset << ' '
                          << cell.area.getWidth() << ' ' << cell.area.getHeight() << ' ' << palette << ':'
                          << cell.name.replaceCharacter(' ', '_') << '\n';
    }

    // A relative path is taken from the working directory; an absolute one is used as it is.
    juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[1])));
    // A JUCE file stream opens an existing file at its end, so without this a second run would
    // append its PNG to the old one.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat png;
    // Nothing is encoded if the file did not open. The cell lines have already been printed by
    // now, so only the exit code tells that the image is missing.
    if (!stream.openedOk() || !png.writeImageToStream(sheetImage, stream))
    {
        std::cerr << "cannot write " << argv[1] << '\n';
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        return 1;
    }
    // The default points at a local theme, so it is cleared before that theme is destroyed, here
    // as on the error path.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return 0;
}
