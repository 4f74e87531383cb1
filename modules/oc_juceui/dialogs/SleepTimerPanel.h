#pragma once

#include <oc_juceui/controls/OVTextButton.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace oc
{
class CoreView;

/** The chooser that arms or cancels the sleep timer: after the chosen time the audio fades out and
    playback stops. Shown in a call-out by the top panel's sleep-timer command. [[ message_thread ]] */
class SleepTimerPanel : public juce::Component, public juce::Button::Listener
{
public:
    explicit SleepTimerPanel(CoreView& coreView);

    /** Opens a panel in a call-out pointing at the opener, parented to the opener's window, without a
        modal loop. */
    static void launchAsync(CoreView& coreView, juce::Component& opener);

    /** The button with that name ("15 Minutes Button" ...), or null. */
    juce::Button* findButton(const juce::String& name);

    void resized() override;
    void paint(juce::Graphics&) override;
    void buttonClicked(juce::Button*) override;

private:
    struct Choice
    {
        const char* name;
        const char* text;
        int seconds;
    };
    static const std::array<Choice, 5> choices;

    CoreView& coreView;
    juce::Label title;
    std::array<OVTextButton, 5> buttons;
};
} // namespace oc
