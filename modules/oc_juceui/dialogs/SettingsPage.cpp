/*
 * Turns a series of add calls into a vertical page: each control gets a Row, and resized() walks
 * the rows in the order they were added. A section caption waits in pendingSection until the next
 * row claims it, so a row must follow before another section starts, or the caption is never
 * placed. Controls created here live in owned, while the rows and callback lists hold plain
 * pointers to them. A component given to addRow() stays the caller's and must remain alive as long
 * as the page lays out its rows. Events find their callback by comparing pointers.
 */
#include <oc_juceui/dialogs/SettingsPage.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
OVLookAndFeelBase* themeOf(juce::Component& c)
{
    // Gives null under any other look and feel. A page still being constructed has no parent, so
    // JUCE answers with the default look and feel then.
    return dynamic_cast<OVLookAndFeelBase*>(&c.getLookAndFeel());
}

juce::Colour textColourOf(juce::Component& c)
{
    auto* theme = themeOf(c);
    return theme != nullptr ? theme->getDialogPrimaryTextColour() : juce::Colours::black;
}
} // namespace

SettingsPage::SettingsPage() = default;
SettingsPage::~SettingsPage() = default;

void SettingsPage::addSection(const juce::String& captionKey)
{
    auto label = std::make_unique<juce::Label>(captionKey, Resources::Translate(captionKey));
    if (auto* theme = themeOf(*this))
    {
        theme->prepareLabel(*label, theme->getRegularTextFont(), theme->getDialogPrimaryTextColour());
        // The widest section caption sets the column for the whole page, as resized() starts the
        // controls 30 pixels to the right of it.
        captionColumnWidth = juce::jmax(captionColumnWidth, theme->getWidthToFitText(*label));
    }
    label->setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(*label);
    pendingSection = label.get();
    sectionCaptions.push_back(label.get());
    owned.push_back(std::move(label));
}

juce::ToggleButton& SettingsPage::addToggle(const juce::String& textKey, int width,
                                            std::function<bool()> read, std::function<void(bool)> write)
{
    auto toggle = std::make_unique<juce::ToggleButton>(Resources::Translate(textKey));
    // The name keeps the untranslated key, so findToggle() can find the switch in whatever
    // language is shown.
    toggle->setName(textKey);
    toggle->setColour(juce::ToggleButton::textColourId, textColourOf(*this));
    // Set without a notification, so building the page does not write the setting back.
    toggle->setToggleState(read(), juce::dontSendNotification);
    toggle->setSize(width, 22);
    toggle->addListener(this);
    addAndMakeVisible(*toggle);
    auto& result = *toggle;
    toggleWrites.emplace_back(&result, std::move(write));
    // The exchange hands the waiting caption to this row and clears it, so later rows of the
    // section carry none.
    rows.push_back({&result, std::exchange(pendingSection, nullptr), true, false, 22, 0});
    rows.back().sectionStart = rows.back().caption != nullptr;
    owned.push_back(std::move(toggle));
    return result;
}

juce::ComboBox& SettingsPage::addCombo(const juce::String& captionKey, const juce::StringArray& items,
                                       int selectedIndex, std::function<void(int)> chosen)
{
    auto caption = std::make_unique<juce::Label>(captionKey, Resources::Translate(captionKey));
    if (auto* theme = themeOf(*this))
        theme->prepareLabel(*caption, theme->getRegularTextFont(), theme->getDialogPrimaryTextColour());
    caption->setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(*caption);

    auto box = std::make_unique<juce::ComboBox>(captionKey);
    // Item ids start at 1 because JUCE reserves 0 for "nothing selected"; the callbacks work with
    // the zero-based index instead.
    box->addItemList(items, 1);
    box->addListener(this);
    addAndMakeVisible(*box);
    auto& result = *box;
    comboChoices.emplace_back(&result, std::move(chosen));
    // The handler then stores the default when the stored value was not in the list.
    result.setSelectedItemIndex(selectedIndex, juce::sendNotificationAsync);

    // A section that opens with a combo box has two captions, but a Row holds one. The section
    // caption therefore gets a row of its own with a null component.
    const bool section = pendingSection != nullptr;
    if (section)
        rows.push_back({nullptr, std::exchange(pendingSection, nullptr), true, false, 0, 0});
    rows.push_back({&result, caption.get(), false, true, 30, 0});
    owned.push_back(std::move(caption));
    owned.push_back(std::move(box));
    return result;
}

void SettingsPage::addRow(juce::Component& component, int height, int gapAbove)
{
    addAndMakeVisible(component);
    // Not added to owned: deleting the component is left to the caller.
    rows.push_back({&component, std::exchange(pendingSection, nullptr), false, false, height, gapAbove});
    rows.back().sectionStart = rows.back().caption != nullptr;
}

juce::ToggleButton* SettingsPage::findToggle(const juce::String& text) const
{
    for (const auto& [toggle, write] : toggleWrites)
        if (toggle->getName() == text || toggle->getButtonText() == text)
            return toggle;
    return nullptr;
}

juce::ComboBox* SettingsPage::findCombo(const juce::String& caption) const
{
    // The combo test must come first, since a row holding just a section caption has no component
    // to ask for a name.
    for (const auto& row : rows)
        if (row.combo && (row.component->getName() == caption || row.caption->getText() == caption))
            return dynamic_cast<juce::ComboBox*>(row.component);
    return nullptr;
}

void SettingsPage::buttonClicked(juce::Button* button)
{
    // JUCE flips the switch before it calls the listener, so the state read here is the new one.
    for (const auto& [toggle, write] : toggleWrites)
        if (toggle == button)
            write(toggle->getToggleState());
}

void SettingsPage::comboBoxChanged(juce::ComboBox* box)
{
    // The index is -1 while nothing is selected; handlers use it directly as a vector index, so it
    // must not reach them.
    for (const auto& [combo, chosen] : comboChoices)
        if (combo == box && box->getSelectedItemIndex() >= 0)
            chosen(box->getSelectedItemIndex());
}

// An example: a first section with two 22-pixel toggles puts them at 30 and 52, ending at 74. The
// next section starts at 74 + 30 = 104. If it opens with a combo box, both captions sit at 104 and
// the box at 126, ending at 156; a second combo box follows at 156 + 37 = 193 with its caption at
// 171.
void SettingsPage::resized()
{
    const int w = captionColumnWidth;
    const int x0 = w + 30;
    int previousBottom = -1;
    int sectionHeadY = -1; // a section whose first control is a combo box
    const auto sectionTop = [&] { return previousBottom < 0 ? 30 : previousBottom + 30; };
    for (const auto& row : rows)
    {
        if (row.component == nullptr)
        {
            // Only remembers the height; previousBottom stays as it is until the combo box of the
            // next row is placed.
            sectionHeadY = sectionTop();
            row.caption->setBounds(15, sectionHeadY, w, 22);
            continue;
        }
        if (row.combo)
        {
            // The caption sits above the box; the box 37 below the control above it.
            const int boxY = sectionHeadY >= 0 ? sectionHeadY + 22 : previousBottom + 37;
            row.caption->setBounds(x0, boxY - 22, 300, 22);
            row.component->setBounds(x0, boxY, 300, 30);
        }
        else
        {
            // Rows within a section touch each other; extra space comes from gapAbove alone.
            int y = previousBottom < 0 ? 30 : previousBottom;
            if (row.sectionStart)
            {
                y = sectionTop();
                row.caption->setBounds(15, y, w, 22);
            }
            row.component->setBounds(x0, y + row.gapAbove,
                                     row.component->getWidth() > 0 ? row.component->getWidth() : 300,
                                     row.height);
        }
        // The remembered height serves one row; a later combo box must measure from the control
        // above it.
        sectionHeadY = -1;
        previousBottom = row.component->getBottom();
    }
}
} // namespace oc
