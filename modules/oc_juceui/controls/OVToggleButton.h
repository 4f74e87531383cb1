#pragma once

#include <oc_juceui/controls/OVTextButton.h>

namespace oc
{
/** A themed text button that toggles on click; its text colour shows the state.
    [[ message_thread ]]
*/
class OVToggleButton : public OVTextButton
{
public:
    explicit OVToggleButton(const juce::String& name = {});

    /** The text colours for the toggle state off and on; the label takes the current one at once. */
    void setTextColours(juce::Colour off, juce::Colour on);

    void buttonStateChanged() override;

private:
    juce::Colour offTextColour, onTextColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OVToggleButton)
};
} // namespace oc
