/*
 * Keeps a label's caption and the user's typed text apart. Opening the editor saves the caption
 * and loads the earlier typed text, each change is copied to editedText, and when the edit reaches
 * the label the caption is put back.
 */
#include <oc_juceui/controls/LabelOnDarkBackground.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
LabelOnDarkBackground::LabelOnDarkBackground(const juce::String& name, const juce::String& text)
    : juce::Label(name, text)
{
    const auto& theme = themeOf(*this);
    setColour(juce::TextEditor::textColourId, theme.getPrimaryTextColor());
    setColour(juce::TextEditor::highlightedTextColourId, theme.getPrimaryTextColor());
    setColour(juce::TextEditor::outlineColourId, theme.getSecondaryTextColor());
    setColour(juce::TextEditor::focusedOutlineColourId, theme.getSecondaryTextColor());
    setColour(juce::CaretComponent::caretColourId, juce::Colours::darkgreen);
    addListener(this);
}

LabelOnDarkBackground::~LabelOnDarkBackground()
{
    removeListener(this);
}

void LabelOnDarkBackground::editorShown(juce::TextEditor* editor)
{
    if (!hideTextWhileEditing || editor == nullptr)
        return;
    savedText = getText();
    editor->setColour(juce::TextEditor::textColourId, themeOf(*this).getPrimaryTextColor());
    // False sends no change message, so loading the old text does not count as typing.
    editor->setText(editedText, false);
    editor->selectAll();
}

void LabelOnDarkBackground::textEditorTextChanged(juce::TextEditor& editor)
{
    editedText = editor.getText();
    juce::Label::textEditorTextChanged(editor);
}

void LabelOnDarkBackground::labelTextChanged(juce::Label*)
{
    // An empty savedText means no caption was saved, so ordinary edits stay in the label.
    // Restoring without notification keeps this callback from running again.
    if (savedText.isNotEmpty() && getText() != savedText)
    {
        editedText = getText();
        setText(savedText, juce::dontSendNotification);
    }
}
} // namespace oc
