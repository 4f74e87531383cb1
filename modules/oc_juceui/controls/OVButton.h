#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace oc
{
/** A themed push or toggle button that carries its own twelve colours: fill, stroke and their mouse-over
    and pressed variants, once for the toggle state off and once for on. The theme paints it from them.
    [[ message_thread ]]
*/
class OVButton : public juce::Button
{
public:
    explicit OVButton(const juce::String& name);

    juce::Colour getFillColour() const { return colours[0]; }
    juce::Colour getStrokeColour() const { return colours[1]; }
    juce::Colour getOverFillColour() const { return colours[2]; }
    juce::Colour getOverStrokeColour() const { return colours[3]; }
    juce::Colour getDownFillColour() const { return colours[4]; }
    juce::Colour getDownStrokeColour() const { return colours[5]; }
    juce::Colour getFillOnColour() const { return colours[6]; }
    juce::Colour getStrokeOnColour() const { return colours[7]; }
    juce::Colour getOverFillOnColour() const { return colours[8]; }
    juce::Colour getOverStrokeOnColour() const { return colours[9]; }
    juce::Colour getDownFillOnColour() const { return colours[10]; }
    juce::Colour getDownStrokeOnColour() const { return colours[11]; }

    /** The colours used while the toggle state is off. */
    void setColours(juce::Colour fill, juce::Colour stroke, juce::Colour overFill, juce::Colour overStroke,
                    juce::Colour downFill, juce::Colour downStroke);
    /** The colours used while the toggle state is on. */
    void setOnColours(juce::Colour fill, juce::Colour stroke, juce::Colour overFill, juce::Colour overStroke,
                      juce::Colour downFill, juce::Colour downStroke);

    /** Gives the button its natural size for its content. */
    virtual void sizeToFitContent() = 0;

private:
    void setColourSet(int first, std::initializer_list<juce::Colour> six);

    juce::Colour colours[12];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OVButton)
};
} // namespace oc
