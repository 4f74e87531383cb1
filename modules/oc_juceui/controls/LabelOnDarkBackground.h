#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** An editable label for dark backgrounds. In the hide-text mode it keeps showing its caption while the
    text the user types is stored aside (the navigation tree's search row).
    [[ message_thread ]]
*/
class LabelOnDarkBackground : public juce::Label, private juce::Label::Listener
{
public:
    explicit LabelOnDarkBackground(const juce::String& name = {}, const juce::String& text = {});
    ~LabelOnDarkBackground() override;

    void hideTextIfEditing(bool shouldHide) { hideTextWhileEditing = shouldHide; }
    /** The text typed while the caption stayed on show. */
    const juce::String& getEditedText() const { return editedText; }

protected:
    void editorShown(juce::TextEditor*) override;
    void textEditorTextChanged(juce::TextEditor&) override;

private:
    void labelTextChanged(juce::Label*) override;

    bool hideTextWhileEditing = false;
    juce::String savedText, editedText;
};
} // namespace oc
