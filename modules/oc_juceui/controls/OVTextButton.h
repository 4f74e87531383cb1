#pragma once

#include <oc_juceui/controls/OVButton.h>

namespace oc
{
/** A themed button whose visible text is a child label: panels set the label's text, style the button
    with one of the theme's prepare operations and then size it to fit.
    [[ message_thread ]]
*/
class OVTextButton : public OVButton
{
public:
    explicit OVTextButton(const juce::String& name = {});

    /** The label that shows the button's text. */
    juce::Label& getLabel() { return label; }
    const juce::Label& getLabel() const { return label; }

    void sizeToFitContent() override;
    void resized() override;
    void buttonStateChanged() override;
    void enablementChanged() override;
    void colourChanged() override;

protected:
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    /** The padding unit: a fifth of the label's font height. */
    float padding() const;

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OVTextButton)
};
} // namespace oc
