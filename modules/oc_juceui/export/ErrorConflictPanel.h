#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** Tells that a track could not be exported and asks whether to retry it (1), skip it (2), skip it and
    every later failure (3) or stop the export (0), closing its dialog window with that code.
    [[ message_thread ]] */
class ErrorConflictPanel : public juce::Component, private juce::Button::Listener
{
public:
    ErrorConflictPanel(const juce::File& source, const juce::File& target);
    ~ErrorConflictPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked(juce::Button*) override;

    juce::TextButton retryButton, skipButton, skipAllButton, cancelButton;
    juce::AttributedString explanation;
    juce::TextLayout explanationLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ErrorConflictPanel)
};
} // namespace oc
