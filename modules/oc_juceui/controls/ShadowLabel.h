#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** A label with a black copy one pixel down and right behind it.
    [[ message_thread ]]
*/
class ShadowLabel : public juce::Component
{
public:
    ShadowLabel();

    /** Gives both labels the text (the shadow must read the same). */
    void setText(const juce::String&, juce::NotificationType);
    juce::String getText() const { return label.getText(); }
    void setJustificationType(juce::Justification);
    void setFont(const juce::Font&);
    juce::Font getFont() const { return label.getFont(); }
    void setMinimumHorizontalScale(float);
    /** Colours the front label only. */
    void setColour(int colourId, juce::Colour);

    void resized() override;

private:
    juce::Label shadow, label;
};

/** A filled rectangle with a 1-pixel outline. */
class BackgroundPanel : public juce::Component
{
public:
    BackgroundPanel() = default;
    void setBackgroundColour(juce::Colour c) { backgroundColour = c; }
    void setStrokeColour(juce::Colour c) { strokeColour = c; }
    void paint(juce::Graphics&) override;

private:
    juce::Colour backgroundColour{juce::Colours::white}, strokeColour{juce::Colours::white};
};
} // namespace oc
