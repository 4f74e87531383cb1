#pragma once

#include <oc_juceui/controls/OVTextButton.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** What the mini player shows while nothing is active: a short message and a button that brings up the
    main window. [[ message_thread ]] */
class MiniNoTrackComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit MiniNoTrackComponent(CoreView& coreView);

    juce::Label& getMessageLabel() { return messageLabel; }
    OVTextButton& getShowButton() { return showButton; }

    void resized() override;
    /** The button acts through its command. */
    void buttonClicked(juce::Button*) override {}

private:
    CoreView& coreView;
    juce::Label messageLabel;
    OVTextButton showButton{"Show Orvane"};
};
} // namespace oc
