/*
 * Lets the user edit the filter text of the panel's lookup. The row never writes to the lookup:
 * Return hands the text to the panel's search(), and the stored filter is read back when the row
 * is made and when focus leaves.
 */
#include <oc_juceui/library/DirectorySearchRow.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
DirectorySearchRow::DirectorySearchRow(DirectoryOptionPanel& p, const OVListView::Entry& e)
    : panel(p), entry(e)
{
    editor.setIndents(10, 4);
    editor.addListener(this);
    addAndMakeVisible(editor);
    // Passing false fills the editor without sending a change message.
    editor.setText(panel.getLookup()->getFilterText(), false);
    lookAndFeelChanged();
}

DirectorySearchRow::~DirectorySearchRow()
{
    editor.removeListener(this);
}

void DirectorySearchRow::lookAndFeelChanged()
{
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&panel.getLookAndFeel());
    if (theme == nullptr)
        return;
    editor.setFont(theme->getRegularTextFont());
    editor.applyFontToAllText(theme->getRegularTextFont());
    // Typed text keeps the colour it was typed in; a palette switch recolours it.
    editor.setColour(juce::TextEditor::textColourId, theme->getPrimaryTextColor());
    editor.applyColourToAllText(theme->getPrimaryTextColor());
    // The entry's tooltip serves as the hint in the empty field; without a node or payload the
    // hint is blank.
    auto node = entry.getIOVNode();
    const auto tooltip =
        node != nullptr && node->getData() != nullptr ? node->getData()->getTooltip() : juce::String();
    editor.setTextToShowWhenEmpty(tooltip, theme->getSecondaryTextColor());
}

void DirectorySearchRow::resized()
{
    editor.setBounds(10, 0, getWidth() - 20, getHeight());
}

void DirectorySearchRow::textEditorReturnKeyPressed(juce::TextEditor&)
{
    panel.search(editor.getText());
}

void DirectorySearchRow::textEditorFocusLost(juce::TextEditor&)
{
    // Text typed but not stored in the lookup is dropped, so the field shows the filter in force.
    const auto stored = panel.getLookup()->getFilterText();
    if (editor.getText() != stored)
        editor.setText(stored, false);
}
} // namespace oc
