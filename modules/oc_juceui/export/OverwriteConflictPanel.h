#pragma once

#include <oc_juceui/controls/AttributedStringButton.h>
#include <oc_juceui/controls/OVTextButton.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** Asks what to do with a track whose export file exists already: replace it, keep it, or keep both
    under a new name, once or for every later conflict of this export. Closes its dialog window with 0
    (cancel), 1/2 (replace once/always), 3/4 (keep once/always) or 5/6 (keep both once/always).
    [[ message_thread ]] */
class OverwriteConflictPanel : public juce::Component, private juce::Button::Listener
{
public:
    OverwriteConflictPanel(const juce::File& source, const juce::File& target);
    ~OverwriteConflictPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked(juce::Button*) override;

    AttributedStringButton overwriteButton{"Overwrite"}, keepExistingButton{"Keep Existing"},
        keepBothButton{"Keep Both"};
    OVTextButton cancelButton{"Cancel Button"};
    juce::ToggleButton alwaysToggle;
    juce::AttributedString explanation;
    juce::TextLayout explanationLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OverwriteConflictPanel)
};
} // namespace oc
