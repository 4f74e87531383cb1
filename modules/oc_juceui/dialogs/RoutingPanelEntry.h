#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class RoutingPanel;

/** One row of the output routing: the output's switch and, while it is on, its gain slider. The panel
    listens to both; the row itself only lays them out. [[ message_thread ]] */
class RoutingPanelEntry : public juce::Component
{
public:
    RoutingPanelEntry(RoutingPanel& panel, int row);

    juce::ToggleButton& getSwitch() { return toggle; }
    juce::Slider& getSlider() { return slider; }

    void resized() override;

private:
    juce::ToggleButton toggle;
    juce::Slider slider;
};
} // namespace oc
