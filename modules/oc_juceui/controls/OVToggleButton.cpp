/*
 * Lets a click flip the toggle state and colours the label's text from that state, at once when
 * new text colours are set.
 */
#include <oc_juceui/controls/OVToggleButton.h>

namespace oc
{
OVToggleButton::OVToggleButton(const juce::String& name) : OVTextButton(name)
{
    setClickingTogglesState(true);
}

void OVToggleButton::setTextColours(juce::Colour off, juce::Colour on)
{
    offTextColour = off;
    onTextColour = on;
    buttonStateChanged();
}

void OVToggleButton::buttonStateChanged()
{
    getLabel().setColour(juce::Label::textColourId, getToggleState() ? onTextColour : offTextColour);
}
} // namespace oc
