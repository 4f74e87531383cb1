#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** A large choice button: a bold caption over up to three lines of description. It grows to fit its
    lines and never shrinks.
    [[ message_thread ]]
*/
class AttributedStringButton : public juce::Button
{
public:
    explicit AttributedStringButton(const juce::String& name = {});

    void setCaption(const juce::String&);
    void setDescription1(const juce::String&);
    void setDescription2(const juce::String&);
    void setDescription3(const juce::String&);

    const juce::Label& getCaptionLabel() const { return caption; }
    const juce::Label& getDescriptionLabel(int index) const;

    void resized() override;
    void lookAndFeelChanged() override;

protected:
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    void styleLabels();
    static int widthOf(const juce::Label&);

    juce::AttributedString attributedString;
    juce::Label caption, description1, description2, description3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AttributedStringButton)
};
} // namespace oc
