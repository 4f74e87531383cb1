/*
 * Builds one output row: a switch in the left half and a continuous gain slider without a text box
 * in the right.
 */
#include <oc_juceui/dialogs/RoutingPanelEntry.h>

namespace oc
{
RoutingPanelEntry::RoutingPanelEntry(RoutingPanel&, int)
{
    toggle.setColour(juce::ToggleButton::textColourId, juce::Colour(64, 64, 64));
    addAndMakeVisible(toggle);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 1.0, 0.0);
    addAndMakeVisible(slider);
}

void RoutingPanelEntry::resized()
{
    // A width of 300 gives halves of 150 and controls 142 wide.
    const int half = getWidth() / 2;
    toggle.setBounds(4, 4, half - 8, 22);
    slider.setBounds(half + 4, 4, half - 8, 22);
}
} // namespace oc
