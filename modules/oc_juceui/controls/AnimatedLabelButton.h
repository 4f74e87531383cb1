#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace oc
{
/** A text button that cross-fades between three labels (normal, under the mouse, pressed); into and out of
    the pressed label it switches at once.
    [[ message_thread ]]
*/
class AnimatedLabelButton : public juce::Button
{
public:
    AnimatedLabelButton(const juce::String& name, const juce::String& tooltip);
    ~AnimatedLabelButton() override;

    juce::Font getFontToUse(bool isMouseOver) const;
    void setColours(juce::Colour normal, juce::Colour over, juce::Colour down);
    void setButtonText(const juce::String&);
    const juce::String& getButtonText() const { return text; }
    void setFont(const juce::Font&);
    void setJustificationType(juce::Justification);
    void setMinimumHorizontalScale(float);
    void setBorderSize(const juce::BorderSize<int>&);
    void setClickable(bool);
    bool isClickable() const { return clickable; }
    void setTransitionLength(int milliseconds) { transitionLength = milliseconds; }

    juce::Label& getLabel(int index) { return *labels[(size_t) index]; }
    /** The label shown now (null before the first state change). */
    juce::Label* getShownLabel() const { return shown; }

    void resized() override;
    void buttonStateChanged() override;
    void enablementChanged() override;

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    void applyFonts();
    juce::Label* currentLabel() const;

    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Font font{15.0f};
    juce::Justification justification{juce::Justification::centredLeft};
    juce::BorderSize<int> border{1, 5, 1, 5};
    float minimumHorizontalScale = 0.7f;
    bool clickable = true;
    int transitionLength = 150;
    juce::String text;
    juce::Label* shown = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnimatedLabelButton)
};
} // namespace oc
