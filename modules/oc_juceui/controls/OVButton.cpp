/*
 * Stores a button's off and on colours in one array and repaints whenever either set is replaced.
 */
#include <oc_juceui/controls/OVButton.h>

namespace oc
{
OVButton::OVButton(const juce::String& name) : juce::Button(name)
{
}

void OVButton::setColours(juce::Colour fill, juce::Colour stroke, juce::Colour overFill,
                          juce::Colour overStroke, juce::Colour downFill, juce::Colour downStroke)
{
    setColourSet(0, {fill, stroke, overFill, overStroke, downFill, downStroke});
}

void OVButton::setOnColours(juce::Colour fill, juce::Colour stroke, juce::Colour overFill,
                            juce::Colour overStroke, juce::Colour downFill, juce::Colour downStroke)
{
    setColourSet(6, {fill, stroke, overFill, overStroke, downFill, downStroke});
}

// The order within six must match the getters: with first = 6, the third colour lands in
// colours[8], which getOverFillOnColour() returns.
void OVButton::setColourSet(int first, std::initializer_list<juce::Colour> six)
{
    std::copy(six.begin(), six.end(), colours + first);
    repaint();
}
} // namespace oc
