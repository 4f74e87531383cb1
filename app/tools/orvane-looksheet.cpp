// Renders every icon and the themed widgets in the light and dark palettes into one PNG, so the look can
// be reviewed by eye. Usage: orvane-looksheet OUT.png
// Prints one line per cell ("cell <x> <y> <w> <h> <name>") so a test can check that no cell is empty.
#include <oc_juceui/controls/HeaderButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/OVToggleButton.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelLight.h>

#include <iostream>

namespace
{
constexpr int cellWidth = 150;
constexpr int cellHeight = 96;
constexpr int columns = 8;
constexpr int captionHeight = 16;

/** A navigation or list row painted by the theme in one state. */
class RowSample : public juce::Component
{
public:
    enum Kind
    {
        navigation,
        list
    };
    RowSample(Kind k, bool o, bool d, bool on, bool playing)
        : kind(k), over(o), down(d), isOn(on), isPlaying(playing)
    {
    }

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
        // The sample's text only has to stay readable on whatever the palette fills the row with.
        auto text = theme.getPrimaryTextColor();
        if (kind == navigation)
        {
            const auto fill = theme.getNavigationEntryFillAndStroke(over, down, isOn).first;
            if (!fill.isTransparent())
                text = fill.contrasting(1.0f).interpolatedWith(fill, 0.1f);
        }
        g.setColour(text);
        g.setFont(theme.getRegularTextFont());
        g.drawText("Station row", area.reduced(8, 0), juce::Justification::centredLeft);
    }

private:
    Kind kind;
    bool over, down, isOn, isPlaying;
};

/** A dialog-coloured plate under one widget: link and header buttons live on dialogs and header strips,
    whose colour is the dialog's in both palettes. */
class Plate : public juce::Component
{
public:
    explicit Plate(juce::Component* c) : content(c) { addAndMakeVisible(content.get()); }
    void paint(juce::Graphics& g) override { g.fillAll(oc::themeOf(*this).getDialogBackgroundColour()); }
    void resized() override { content->setBounds(getLocalBounds().reduced(4)); }
    juce::Component& getContent() { return *content; }

private:
    std::unique_ptr<juce::Component> content;
};

/** A panel filled with the palette's background, holding the sample widgets. */
class Sheet : public juce::Component
{
public:
    explicit Sheet(oc::OVLookAndFeelBase& lf) : theme(lf) { setLookAndFeel(&lf); }
    ~Sheet() override
    {
        deleteAllChildren();
        setLookAndFeel(nullptr);
    }

    void paint(juce::Graphics& g) override { g.fillAll(theme.getBackgroundColor()); }

    /** Adds a button in that state (set once it is on the sheet: adding a button resets its state). */
    void addButton(juce::Button* b, juce::Button::ButtonState state, const juce::String& caption,
                   int width = 120, int height = 30)
    {
        add(b, caption, width, height);
        b->setState(state);
    }

    /** Adds a button on a dialog plate, in that state. */
    void addButtonOnPlate(juce::Button* b, juce::Button::ButtonState state, const juce::String& caption)
    {
        add(new Plate(b), caption, 128, 38);
        b->setState(state);
    }

    /** Adds a widget in the next cell with its caption; returns the cell's area. */
    juce::Rectangle<int> add(juce::Component* c, const juce::String& caption, int width = 120,
                             int height = 30)
    {
        const auto index = next++;
        const auto cell = juce::Rectangle<int>((index % columns) * cellWidth, (index / columns) * cellHeight,
                                               cellWidth, cellHeight);
        addAndMakeVisible(c);
        c->setBounds(cell.withTrimmedBottom(captionHeight).withSizeKeepingCentre(width, height));
        auto* label = new juce::Label({}, caption);
        label->setFont(theme.getRegularTinyTextFont());
        label->setColour(juce::Label::textColourId, theme.getSecondaryTextColor());
        label->setJustificationType(juce::Justification::centred);
        label->setBounds(cell.withTop(cell.getBottom() - captionHeight));
        addAndMakeVisible(label);
        cells.add({cell.withTrimmedBottom(captionHeight), caption});
        return cell;
    }

    int rowsUsed() const { return (next + columns - 1) / columns; }

    struct Cell
    {
        juce::Rectangle<int> area;
        juce::String name;
    };
    juce::Array<Cell> cells;

private:
    oc::OVLookAndFeelBase& theme;
    int next = 0;
};

/** An icon at twice its size, centred in its cell. */
class IconSample : public juce::Component
{
public:
    IconSample(std::unique_ptr<juce::Drawable> d, float w, float h)
        : drawable(std::move(d)), width(w), height(h)
    {
    }

    void paint(juce::Graphics& g) override
    {
        if (drawable == nullptr)
            return;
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

void fillSheet(Sheet& sheet, oc::OVLookAndFeelBase& theme)
{
    const auto* icons = oc::OVLookAndFeel::getIcons();
    for (const auto& entry : oc::OVIcons::getCatalogue())
        sheet.add(new IconSample(entry.create(*icons, theme.getPrimaryIconNormalFillColour(),
                                              theme.getHighlightBackgroundColour()),
                                 entry.width, entry.height),
                  entry.name, cellWidth - 8, cellHeight - captionHeight - 6);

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
    horizontal->setValue(6.0);
    sheet.add(horizontal, "slider", 130, 24);
    auto* vertical = new juce::Slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical->setValue(4.0);
    sheet.add(vertical, "vertical slider", 24, 72);

    auto* combo = new juce::ComboBox();
    combo->addItem("Genre: Jazz", 1);
    combo->setSelectedId(1, juce::dontSendNotification);
    sheet.add(combo, "combo box", 130, 28);

    auto* editor = new juce::TextEditor();
    theme.prepareEditor(*editor, theme.getRegularTextFont());
    editor->setText("Night Radio");
    sheet.add(editor, "text editor", 130, 30);

    auto* bar = new juce::ScrollBar(true);
    bar->setRangeLimits(0.0, 100.0);
    bar->setCurrentRange(20.0, 35.0);
    sheet.add(bar, "scroll bar", 12, 72);
    auto* hbar = new juce::ScrollBar(false);
    hbar->setRangeLimits(0.0, 100.0);
    hbar->setCurrentRange(40.0, 30.0);
    sheet.add(hbar, "scroll bar horizontal", 130, 12);

    auto* header = new juce::TableHeaderComponent();
    header->addColumn(theme.getCapitalizeTableHeaders() ? "TITLE" : "Title", 1, 70);
    header->addColumn(theme.getCapitalizeTableHeaders() ? "ARTIST" : "Artist", 2, 70);
    header->setSortColumnId(1, true);
    sheet.add(header, "table header", 140, theme.getTableHeaderHeight());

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

    sheet.add(new RowSample(RowSample::list, true, false, false, false), "list over", 140, 30);
    sheet.add(new RowSample(RowSample::list, false, false, true, false), "list selected", 140, 30);
    sheet.add(new RowSample(RowSample::list, false, false, false, true), "list playing", 140, 30);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane-looksheet OUT.png\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    oc::OVLookAndFeelLight light;
    oc::OVLookAndFeel dark;
    juce::LookAndFeel::setDefaultLookAndFeel(&light);

    juce::Image sheetImage;
    {
        Sheet lightSheet(light), darkSheet(dark);
        fillSheet(lightSheet, light);
        fillSheet(darkSheet, dark);
        const auto width = columns * cellWidth;
        const auto height = lightSheet.rowsUsed() * cellHeight;
        lightSheet.setSize(width, height);
        darkSheet.setSize(width, height);

        sheetImage = juce::Image(juce::Image::RGB, width, height * 2, true);
        juce::Graphics g(sheetImage);
        g.drawImageAt(lightSheet.createComponentSnapshot(lightSheet.getLocalBounds(), false, 1.0f), 0, 0);
        g.drawImageAt(darkSheet.createComponentSnapshot(darkSheet.getLocalBounds(), false, 1.0f), 0, height);

        for (const auto& [sheet, offset, palette] :
             {std::tuple{&lightSheet, 0, "light"}, std::tuple{&darkSheet, height, "dark"}})
            for (const auto& cell : sheet->cells)
                std::cout << "cell " << cell.area.getX() << ' ' << cell.area.getY() + offset << ' '
                          << cell.area.getWidth() << ' ' << cell.area.getHeight() << ' ' << palette << ':'
                          << cell.name.replaceCharacter(' ', '_') << '\n';
    }

    juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[1])));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(sheetImage, stream))
    {
        std::cerr << "cannot write " << argv[1] << '\n';
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        return 1;
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return 0;
}
