#pragma once

#include <oc_juceui/controls/OVTextButton.h>

namespace oc
{
/** A themed text button with an icon left of its text; the panels give the icon its images.
    [[ message_thread ]]
*/
class DrawableTextButton : public OVTextButton
{
public:
    enum ButtonStyle
    {
        imageOnly = 0,
        imageLeftOfText = 1
    };

    explicit DrawableTextButton(ButtonStyle style, const juce::String& name = {});

    /** The icon, named "Icon"; it takes no clicks, the button does. */
    juce::DrawableButton& getIcon() { return icon; }
    ButtonStyle getButtonStyle() const { return style; }

    void sizeToFitContent() override;
    void resized() override;
    void buttonStateChanged() override;

private:
    ButtonStyle style;
    juce::DrawableButton icon{"Icon", juce::DrawableButton::ImageFitted};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DrawableTextButton)
};
} // namespace oc
