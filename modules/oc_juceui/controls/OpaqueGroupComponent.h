#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** A settings-page group box: a rounded outline with its caption set into a gap of the top edge, on an
    optional background. Clicks pass through to the controls inside.
    [[ message_thread ]]
*/
class OpaqueGroupComponent : public juce::Component
{
public:
    OpaqueGroupComponent(const juce::String& name, const juce::String& text);

    void setText(const juce::String&);
    const juce::String& getText() const { return text; }
    void setOutlineColour(juce::Colour);
    juce::Colour getOutlineColour() const { return outlineColour; }
    void setTextColour(juce::Colour);
    juce::Colour getTextColour() const { return textColour; }
    void setBackgroundColour(juce::Colour);
    juce::Colour getBackgroundColour() const { return backgroundColour; }
    void setTextLabelPosition(juce::Justification);

    void paint(juce::Graphics&) override;

private:
    juce::String text;
    juce::Justification textPosition{juce::Justification::left};
    juce::Colour outlineColour{202, 201, 202}, textColour{80, 79, 80}, backgroundColour;
};

/** An image with rounded corners and a soft drop shadow (album art). */
class RoundImageComponent : public juce::Component
{
public:
    explicit RoundImageComponent(const juce::String& name = {});

    /** Repaints only when the image's pixels or the radius change. */
    void setImage(const juce::Image&, float cornerRadius);
    const juce::Image& getImage() const { return image; }
    float getCornerRadius() const { return cornerRadius; }

    void paint(juce::Graphics&) override;

private:
    juce::Image image;
    float cornerRadius = 3.0f;
    juce::DropShadowEffect shadow;
};
} // namespace oc
