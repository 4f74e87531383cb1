/*
 * Fills JUCE's colour table from the palette's getters and paints two plain theme surfaces, the
 * main background and the line under a dialog title. The constructor runs the fill once, so
 * widgets that look colours up by id get the same values as code that calls the getters. The table
 * holds copies: a getter whose result changed later would not show there until the fill ran again.
 * Painting takes both routes, since the main background reads the table by id and the separator
 * asks its getter.
 */
#include <oc_juceui/general/OVLookAndFeelLight.h>

namespace oc
{
OVLookAndFeelLight::OVLookAndFeelLight()
{
    applyColours();
}

void OVLookAndFeelLight::applyColours()
{
    // Virtual calls from a constructor reach this class's getters, which are the ones meant here.
    setColour(juce::AlertWindow::backgroundColourId, juce::Colours::white);
    setColour(juce::AlertWindow::textColourId, getDialogPrimaryTextColour());
    // drawMainBackground looks this id up, and the lookup ends here unless the panel has set a
    // colour of its own.
    setColour(mainBackgroundColourId, getBackgroundColor());
    // Transparent, so a list shows whatever its parent has painted behind it.
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ComboBox::textColourId, getPrimaryTextColor());
    setColour(juce::ComboBox::arrowColourId, controlOutline());
    setColour(juce::ComboBox::buttonColourId, controlOutline());
    setColour(juce::ComboBox::outlineColourId, controlOutline());
    setColour(juce::PopupMenu::textColourId, getPrimaryTextColor());
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::white);
    setColour(juce::PopupMenu::highlightedTextColourId, getHighlightTextColour());
    setColour(juce::PopupMenu::highlightedBackgroundColourId, getHighlightBackgroundColour());
    setColour(juce::TextEditor::textColourId, getPrimaryTextColor());
    setColour(juce::TextEditor::highlightColourId, getHighlightBackgroundColour());
    setColour(juce::TextEditor::highlightedTextColourId, getHighlightTextColour());
    setColour(juce::TextEditor::outlineColourId, controlOutline());
    // Same value as the unfocused outline above, so the table gives a focused editor no outline
    // colour of its own.
    setColour(juce::TextEditor::focusedOutlineColourId, controlOutline());
    setColour(juce::DrawableButton::textColourId, getPrimaryIconNormalFillColour());
    setColour(juce::DrawableButton::textColourOnId, getHighlightTextColour());
    setColour(juce::DrawableButton::backgroundOnColourId, getHighlightBackgroundColour());
    setColour(juce::TextButton::textColourOffId, getPrimaryTextColor());
    setColour(juce::TextButton::textColourOnId, getHighlightTextColour());
    setColour(juce::CaretComponent::caretColourId, getCaretColour());
    setColour(juce::Slider::trackColourId, getTitlebarButtonNormalFillColour());
    setColour(juce::Slider::thumbColourId, getPrimaryHeaderColour());
    setColour(juce::ScrollBar::thumbColourId, getScrollbarColour());
    // Header buttons read their text colour from this id; unset, a debug build asserts on every paint.
    // Black matches the header gradient colours above, which are black at low alpha.
    setColour(headerButtonTextColourId, juce::Colours::black);
}

void OVLookAndFeelLight::drawMainBackground(juce::Component& mainPanel, juce::Graphics& g, int width,
                                            int height, bool, const juce::Image&)
{
    // With false the search skips parent components: a colour set on the panel itself wins, then
    // the look-and-feel's table. The image arguments are ignored here.
    g.setColour(mainPanel.findColour(mainBackgroundColourId, false));
    g.fillRect(0, 0, width, height);
}

void OVLookAndFeelLight::drawDialogTitleSeparator(juce::Graphics& g, int y, int width, int)
{
    g.setColour(getSeparatorColour());
    g.fillRect(0, y, width, 1);
}
} // namespace oc
