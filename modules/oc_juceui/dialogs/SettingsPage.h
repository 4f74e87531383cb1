#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace oc
{
/** A settings page made of sections: a right-aligned caption, then toggles and combo boxes, each bound
    to one setting that it writes the moment it changes. The general and the recording page build on it.
    [[ message_thread ]] */
class SettingsPage : public juce::Component, private juce::Button::Listener, private juce::ComboBox::Listener
{
public:
    SettingsPage();
    ~SettingsPage() override;

    /** The toggle of that text (its key or the shown translation), or null. */
    juce::ToggleButton* findToggle(const juce::String& text) const;
    /** The combo box under that caption (its key or the shown translation), or null. */
    juce::ComboBox* findCombo(const juce::String& caption) const;

    void resized() override;

protected:
    /** Starts a section; the text is translated. */
    void addSection(const juce::String& captionKey);
    /** A toggle showing read(); a click calls write(state). */
    juce::ToggleButton& addToggle(const juce::String& textKey, int width, std::function<bool()> read,
                                  std::function<void(bool)> write);
    /** A combo box with its caption above; selects selectedIndex (with a notification sent later, as a
        stored value not in the list is replaced by the default item's); a choice calls chosen(index). */
    juce::ComboBox& addCombo(const juce::String& captionKey, const juce::StringArray& items,
                             int selectedIndex, std::function<void(int)> chosen);
    /** Any other component in the flow at the controls' column, height as given. */
    void addRow(juce::Component& component, int height, int gapAbove = 0);

    int captionWidth() const { return captionColumnWidth; }

private:
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;

    struct Row
    {
        juce::Component* component;
        juce::Label* caption; ///< a section caption beside it or a combo caption above it
        bool sectionStart, combo;
        int height, gapAbove;
    };

    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<Row> rows;
    std::vector<std::pair<juce::ToggleButton*, std::function<void(bool)>>> toggleWrites;
    std::vector<std::pair<juce::ComboBox*, std::function<void(int)>>> comboChoices;
    std::vector<juce::Label*> sectionCaptions;
    juce::Label* pendingSection = nullptr;
    int captionColumnWidth = 0;
};
} // namespace oc
