#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The search field: a text editor that lights up with the theme's hover fill and accent outline while
    it has the keyboard focus.
    [[ message_thread ]]
*/
class HighlightedTextEditor : public juce::TextEditor
{
public:
    explicit HighlightedTextEditor(const juce::String& name = {}, juce::juce_wchar passwordCharacter = 0);

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
};
} // namespace oc
