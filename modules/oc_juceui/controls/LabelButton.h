#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** A link-like button that is only text: underlined under the mouse while clickable; not clickable it
    reads as a plain label.
    [[ message_thread ]]
*/
class LabelButton : public juce::Button
{
public:
    LabelButton(const juce::String& name, const juce::String& tooltip);

    void setFont(const juce::Font&);
    const juce::Font& getFont() const { return font; }
    void setJustificationType(juce::Justification);
    juce::Justification getJustificationType() const { return justification; }
    void setBorderSize(const juce::BorderSize<int>&);
    const juce::BorderSize<int>& getBorderSize() const { return border; }
    void setMinimumHorizontalScale(float);
    float getMinimumHorizontalScale() const { return minimumHorizontalScale; }
    void setClickable(bool);
    bool isClickable() const { return clickable; }

    /** The font as drawn: underlined only while clickable and under the mouse. */
    juce::Font getFontToUse(bool isMouseOver) const;
    /** The font with the underline style added or removed. */
    static juce::Font withUnderline(const juce::Font&, bool underlined);

    void colourChanged() override;

protected:
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Justification justification{juce::Justification::centredLeft};
    juce::BorderSize<int> border{3, 5, 3, 5};
    float minimumHorizontalScale = 0.7f;
    juce::Font font{15.0f};
    bool clickable = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabelButton)
};
} // namespace oc
