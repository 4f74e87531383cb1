#pragma once

#include <oc_juceui/controls/HighlightedTextEditor.h>
#include <oc_juceui/library/DirectoryOptionPanel.h>

namespace oc
{
/** The search field of a directory's option column. Return searches; text typed without Return gives way
    to the stored filter as soon as the field loses the focus. [[ message_thread ]] */
class DirectorySearchRow : public juce::Component, public juce::TextEditor::Listener
{
public:
    DirectorySearchRow(DirectoryOptionPanel& panel, const OVListView::Entry& entry);
    ~DirectorySearchRow() override;

    juce::TextEditor& getEditor() { return editor; }

    void resized() override;
    void lookAndFeelChanged() override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

private:
    DirectoryOptionPanel& panel;
    const OVListView::Entry& entry;
    HighlightedTextEditor editor{juce::String(), 0};
};
} // namespace oc
