#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace oc
{
class CoreView;

/** Where the audio goes: the computer's own output (on Linux the sound server's default device), USB,
    FireWire and Bluetooth devices, and each speaker of an AirPlay device, one switchable row each with a
    gain slider while on. Shown in a call-out by the volume control's output button. It reads the device
    type's facts without creating devices, so opening it opens no sound card. [[ message_thread ]]
*/
class RoutingPanel : public juce::Component,
                     public juce::ListBoxModel,
                     public juce::Button::Listener,
                     public juce::Slider::Listener
{
public:
    struct Output
    {
        juce::String name;
        juce::String deviceName;
        juce::String transportTypeName;
        bool active = false;
        float gain = 0.0f;
        bool hasGain = false;
        unsigned int dataSourceID = 0;
    };

    explicit RoutingPanel(CoreView& coreView);
    ~RoutingPanel() override;

    /** Rebuilds the rows from the current device type and device. */
    void refreshUI();

    const std::vector<Output>& getOutputs() const { return outputs; }
    juce::ListBox& getListBox() { return listBox; }

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    int getNumRows() override { return (int) outputs.size(); }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;

private:
    void switchTo(int row, bool on);

    CoreView& coreView;
    juce::ListBox listBox;
    std::vector<Output> outputs;
    juce::DropShadowEffect pressedShadow, overShadow;
};
} // namespace oc
