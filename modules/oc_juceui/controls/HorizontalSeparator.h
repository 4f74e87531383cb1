#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** A horizontal 1-pixel line across the middle of its area.
    [[ message_thread ]]
*/
class HorizontalSeparator : public juce::Component
{
public:
    HorizontalSeparator() { setInterceptsMouseClicks(false, false); }
    /** Stored without repainting: panels set it right after construction. */
    void setColour(juce::Colour c) { colour = c; }
    void paint(juce::Graphics& g) override
    {
        g.setColour(colour);
        g.fillRect(0, getHeight() / 2, getWidth(), 1);
    }

private:
    juce::Colour colour;
};
} // namespace oc
