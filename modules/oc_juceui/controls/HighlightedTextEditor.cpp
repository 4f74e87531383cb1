/*
 * Replaces the text editor's own background and outline with the theme's.
 */
#include <oc_juceui/controls/HighlightedTextEditor.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
HighlightedTextEditor::HighlightedTextEditor(const juce::String& name, juce::juce_wchar passwordCharacter)
    : juce::TextEditor(name, passwordCharacter)
{
    const auto background = themeOf(*this).getBackgroundColor();
    // With both outline colours equal to the background, the editor's built-in outline blends in
    // and leaves the theme's to be seen.
    setColour(backgroundColourId, background);
    setColour(outlineColourId, background);
    setColour(focusedOutlineColourId, background);
}

void HighlightedTextEditor::paint(juce::Graphics& g)
{
    themeOf(*this).fillHighlightedTextEditorBackground(g, getWidth(), getHeight(), *this);
}

void HighlightedTextEditor::paintOverChildren(juce::Graphics& g)
{
    // The base draws first so that the theme's outline lands on top.
    juce::TextEditor::paintOverChildren(g);
    themeOf(*this).drawHighlightedTextEditorOutline(g, getWidth(), getHeight(), *this);
}
} // namespace oc
